/*
 * Decides where the settings file lives. A settings file already present in the working folder
 * wins. Otherwise the file goes in the tumblemix2 folder under the XDG or home configuration
 * folder, and without one it falls back to the working folder. configEnvironment reads the
 * environment and the password database once into ConfigEnvironment, which settingsLocation then
 * takes as given.
 */
#include "core/SettingsLocation.h"

#include "core/PathCodec.h"
#include "core/PathFileSystem.h"
#include "core/Paths.h"
#include "core/SettingsFile.h"

#include <QByteArray>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tm2 {

namespace {

QString environmentPath(const char* name) {
    return pathFromBytes(qgetenv(name));
}

QString passwordDatabaseHome() {
    // sysconf gives -1 when there is no fixed limit; 16384 bytes is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r returns 0 with found left null when the user has no entry; that and an error both
    // mean no home.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return pathFromBytes(found->pw_dir);
}

bool isAbsolute(const QString& path) {
    return path.startsWith(u'/');
}

// The base folder for configuration files; empty when there is none.
QString configHome(const ConfigEnvironment& environment) {
    // A relative XDG_CONFIG_HOME is invalid and is ignored.
    if (isAbsolute(environment.xdgConfigHome))
        return environment.xdgConfigHome;
    // HOME comes before the password database's home, and relative or empty ones are skipped: with
    // HOME unset and "/home/x" from the database this gives "/home/x/.config".
    for (const QString& home : {environment.home, environment.passwordHome}) {
        if (isAbsolute(home))
            return folderFilePath(home, QStringLiteral(".config"));
    }
    return {};
}

QString fileInWorkingFolder() {
    const QString name = QString::fromLatin1(SettingsFileName);
    const QString folder = workingFolder();
    // Without a known working folder the bare name is returned, resolved against the working
    // folder when it is opened.
    return folder.isEmpty() ? name : folderFilePath(folder, name);
}

} // namespace

ConfigEnvironment configEnvironment() {
    return {environmentPath("XDG_CONFIG_HOME"), environmentPath("HOME"), passwordDatabaseHome()};
}

SettingsLocation settingsLocation(const ConfigEnvironment& environment) {
    const QString portable = fileInWorkingFolder();
    // lstat, so a link that leads nowhere still counts as an entry.
    if (lstatPath(portable))
        return {portable, false};
    const QString base = configHome(environment);
    if (base.isEmpty())
        return {portable, false};
    const QString folder = folderFilePath(base, QStringLiteral("tumblemix2"));
    return {folderFilePath(folder, QString::fromLatin1(SettingsFileName)), true};
}

bool makeSettingsFolder(const SettingsLocation& location) {
    if (!location.inConfigFolder)
        return true;
    // Only the config folder is made; the working folder is taken as it is.
    return makeFolders(absoluteFolderOf(location.filePath), 0700);
}

} // namespace tm2
