#include "core/settings/SettingsFile.h"

#include "core/NumberText.h"
#include "core/TextLines.h"
#include "core/fs/AtomicSave.h"
#include "core/fs/PathCodec.h"
#include "core/fs/ProtectedLinks.h"
#include "core/fs/UniqueFd.h"
#include "core/settings/CheckBoxNumber.h"
#include "core/settings/SettingsKeys.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace tm2 {

namespace {

// The value lines without a table of their own.
constexpr QByteArrayView PathKey = "Path = ";
constexpr QByteArrayView WindowTopKey = "Window Top =";
constexpr QByteArrayView WindowLeftKey = "Window Left =";
constexpr QByteArrayView LastPathKey = "Last Path = ";

// Line numbers, from 1, of the values the reader takes.
constexpr int PathLine = 2;
constexpr int FirstOptionLine = 5;
constexpr int WindowTopLine = 14;
constexpr int WindowLeftLine = 15;
constexpr int FirstDisplaySwitchLine = 18;
constexpr int LastPathLine = 25;
constexpr int FirstSongLine = 28;

class LineWriter {
public:
    void line(const QByteArray& text) {
        out_ += text;
        out_ += "\r\n";
    }
    void keyed(QByteArrayView key, const QByteArray& text) { line(key.toByteArray() + text); }
    void number(QByteArrayView key, double value) { keyed(key, numberText(value).toLatin1()); }
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

class LineReader {
public:
    explicit LineReader(const QByteArray& contents) : lines_(splitPlaylistLines(contents)) {}

    // The value of line `number` (from 1) after dropping as many characters
    // as `key` has; the key's text itself is never compared. None when the
    // line is missing or shorter than its key.
    std::optional<QByteArray> value(int number, QByteArrayView key) const {
        if (number > lines_.size())
            return std::nullopt;
        const QByteArray& line = lines_[number - 1];
        if (line.size() < key.size())
            return std::nullopt;
        return line.mid(key.size());
    }
    std::optional<double> number(int lineNumber, QByteArrayView key) const {
        const auto text = value(lineNumber, key);
        if (!text)
            return std::nullopt;
        return parseNumber(QString::fromLatin1(*text));
    }
    QStringList pathsFrom(int number) const {
        QStringList paths;
        for (qsizetype i = number - 1; i < lines_.size(); ++i)
            paths.append(pathFromBytes(lines_[i]));
        return paths;
    }

private:
    QList<QByteArray> lines_;
};

// Reads each value line on its own at its place. A damaged line (missing,
// shorter than its key, or an option a check box cannot take) leaves its
// value unset; the lines after it are read all the same.
void readValues(const LineReader& in, SettingsFileRead& read) {
    if (const auto path = in.value(PathLine, PathKey))
        read.playerPath = pathFromBytes(*path);
    for (size_t i = 0; i < OptionKeys.size(); ++i) {
        const auto value = in.number(FirstOptionLine + static_cast<int>(i), OptionKeys[i].key);
        if (value && fitsCheckBox(*value))
            read.options[i] = value;
    }
    read.windowTop = in.number(WindowTopLine, WindowTopKey);
    read.windowLeft = in.number(WindowLeftLine, WindowLeftKey);
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i) {
        const auto value =
            in.number(FirstDisplaySwitchLine + static_cast<int>(i), DisplaySwitchKeys[i].key);
        if (value && fitsCheckBox(*value))
            read.show[i] = value;
    }
    if (const auto last = in.value(LastPathLine, LastPathKey))
        read.lastPath = pathFromBytes(*last);
}

bool anyUnset(const auto& values) {
    return std::any_of(values.begin(), values.end(), [](const auto& v) { return !v; });
}

} // namespace

QByteArray settingsFileText(const SettingsFileValues& v) {
    LineWriter out;
    out.line("[Winplay3]");
    out.keyed(PathKey, pathToBytes(v.playerPath));
    out.line(" ");
    out.line("[Options]");
    for (size_t i = 0; i < OptionKeys.size(); ++i)
        out.number(OptionKeys[i].key, v.options[i]);
    out.line(" ");
    out.line("[Window position]");
    out.number(WindowTopKey, v.windowTop);
    out.number(WindowLeftKey, v.windowLeft);
    out.line(" ");
    out.line("[Display Options]");
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i)
        out.number(DisplaySwitchKeys[i].key, v.show[i]);
    out.line(" ");
    out.line("[Last Path]");
    out.keyed(LastPathKey, pathToBytes(v.lastPath));
    out.line(" ");
    out.line("[Last Playlist]");
    for (const QString& path : v.playlistPaths)
        out.line(pathToBytes(path));
    return out.take();
}

bool writeSettingsFile(const QString& fileName, const SettingsFileValues& values) {
    return writeSettingsText(fileName, settingsFileText(values));
}

bool writeSettingsText(const QString& fileName, const QByteArray& text) {
    const auto target = followProtectedLinks(pathToBytes(fileName));
    if (!target)
        return false;
    const QString targetName = pathFromBytes(*target);
    // The settings of a session would be lost in a folder that takes no new
    // files; there the file is rewritten in place.
    return saveAtomically(
        targetName, [&text](QIODevice& file) { return file.write(text) == text.size(); },
        WhenNoTemporaryFile::WriteInPlace);
}

std::optional<QByteArray> readSettingsFileContents(const QString& fileName) {
    // Non-blocking, so that a named pipe of that name cannot hang start-up.
    const UniqueFd fd(openPath(fileName, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    return file.readAll();
}

SettingsFileRead parseSettingsFile(const QByteArray& contents) {
    const LineReader in(contents);
    SettingsFileRead read;
    readValues(in, read);
    read.damaged = !read.playerPath || anyUnset(read.options) || !read.windowTop ||
                   !read.windowLeft || anyUnset(read.show) || !read.lastPath;
    read.playlistPaths = in.pathsFrom(FirstSongLine);
    return read;
}

bool isUsableWindowPosition(double twips) {
    return twips >= 0 && twips < 20000;
}

bool hasRestorableSongName(const QString& path) {
    // A NUL ends the name the system sees, which would be another file.
    return path.size() >= 6 && !path.contains(QChar(0));
}

bool isRestorableSongFile(bool regularFile, qint64 size) {
    return regularFile && size > 128;
}

bool isRestorableSongPath(const QString& path) {
    if (!hasRestorableSongName(path))
        return false;
    // Non-blocking, so that a named pipe in a song's place cannot hang start-up.
    const UniqueFd fd =
        openRetrying(AT_FDCWD, pathToBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    return fd.isOpen() && ::fstat(fd.get(), &info) == 0 &&
           isRestorableSongFile(S_ISREG(info.st_mode), info.st_size);
}

} // namespace tm2
