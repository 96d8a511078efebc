/*
 * Derives facts about the configured player executable from its path: its folder, whether it is
 * the bundled player, its start arguments, and the location to start with.
 */
#include "player/PlayerFolder.h"

#include "core/fs/PathFileSystem.h"
#include "core/settings/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tm2 {

namespace {

constexpr QLatin1String BundledPlayerName("winplay3");

} // namespace

QString playerFolder(const QString& exeName) {
    const qsizetype lastSlash = exeName.lastIndexOf(u'/');
    if (lastSlash < 0)
        return QStringLiteral("/");
    // Example: "/opt/mix/winplay3" gives "/opt/mix/", with the slash kept on the end.
    return exeName.left(lastSlash + 1);
}

bool playerFolderExists(const QString& exeName) {
    const std::optional<struct stat> folder = statPath(playerFolder(exeName));
    return folder && S_ISDIR(folder->st_mode);
}

bool isBundledPlayer(const QString& exeName) {
    // lastIndexOf gives -1 without a slash, so +1 compares the whole name; the match is exact and
    // case-sensitive.
    return exeName.mid(exeName.lastIndexOf(u'/') + 1) == BundledPlayerName;
}

QStringList playerArguments(const QString& exeName, const QString& target) {
    if (isBundledPlayer(exeName))
        return {QStringLiteral("--minimized"), target};
    return {target};
}

QString playerLocationBeside(const QString& programFolder) {
    const QFileInfo player(programFolder + u'/' + BundledPlayerName);
    // A file beside the program that is missing or not executable falls back to the settings'
    // default EXENAME.
    if (!player.isFile() || !player.isExecutable())
        return Settings{}.EXENAME;
    return player.absoluteFilePath();
}

QString defaultPlayerLocation() {
    if (!QCoreApplication::instance())
        return Settings{}.EXENAME;
    return playerLocationBeside(QCoreApplication::applicationDirPath());
}

} // namespace tm2
