#include "core/SettingsFile.h"

#include "core/AtomicSave.h"
#include "core/NumberText.h"
#include "core/TextLines.h"
#include "core/UniqueFd.h"

#include <QFile>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>

namespace tm2 {

namespace {

const char* const OptionKeys[7] = {
    "Remember List =", "Auto Minimize =", "Auto Clear =", "Hide Paths =",
    "Dos Lists =",     "Always On Top =", "Player Icon ="};
const char* const ShowKeys[5] = {"Artist =", "Year =", "Album =", "Genre =", "Time ="};

// A check box holds 0 (cleared), 1 (set) or 2 (greyed); a stored option is
// taken as its nearest whole number.
bool fitsCheckBox(double value) {
    // Rounds to nearest: 2.4 becomes 2 and fits, 2.6 becomes 3 and is refused, and -0.4 becomes
    // -0, which passes the test.
    const double whole = std::nearbyint(value);
    return whole >= 0 && whole <= 2;
}

class LineWriter {
public:
    void line(const QByteArray& text) {
        out_ += text;
        out_ += "\r\n";
    }
    // numberText supplies the blank after "=" for values of 0 or more: "Auto Clear =" and 1 give
    // "Auto Clear = 1", while -5 gives "Window Top =-5".
    void number(const char* key, double value) { line(key + numberText(value).toLatin1()); }
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

class LineReader {
public:
    explicit LineReader(const QByteArray& contents) : lines_(splitTextLines(contents)) {}

    // The value of line `number` (from 1) after dropping `keyLength`
    // characters; none when the line is missing or shorter than its key.
    std::optional<QByteArray> value(int number, int keyLength) const {
        if (number > lines_.size())
            return std::nullopt;
        const QByteArray& line = lines_[number - 1];
        if (line.size() < keyLength)
            return std::nullopt;
        return line.mid(keyLength);
    }
    std::optional<double> number(int lineNumber, int keyLength) const {
        const auto text = value(lineNumber, keyLength);
        if (!text)
            return std::nullopt;
        // Text holding no number reads as 0, which fitsCheckBox accepts.
        return parseNumber(QString::fromLatin1(*text));
    }
    QStringList pathsFrom(int number) const {
        QStringList paths;
        for (qsizetype i = number - 1; i < lines_.size(); ++i)
            paths.append(QFile::decodeName(lines_[i]));
        return paths;
    }

private:
    QList<QByteArray> lines_;
};

// Reads the value lines in file order; the first damaged one ends it.
void readValues(const LineReader& in, SettingsFileRead& read) {
    const auto path = in.value(2, 7);
    if (!path)
        return;
    read.playerPath = QFile::decodeName(*path);

    for (int i = 0; i < 7; ++i) {
        const auto value = in.number(5 + i, static_cast<int>(qstrlen(OptionKeys[i])));
        if (!value || !fitsCheckBox(*value))
            return;
        read.options[static_cast<size_t>(i)] = value;
    }
    if (!(read.windowTop = in.number(14, 12)) || !(read.windowLeft = in.number(15, 13)))
        return;
    for (int i = 0; i < 5; ++i) {
        const auto value = in.number(18 + i, static_cast<int>(qstrlen(ShowKeys[i])));
        if (!value || !fitsCheckBox(*value))
            return;
        read.show[static_cast<size_t>(i)] = value;
    }
    if (const auto last = in.value(25, 12))
        read.lastPath = QFile::decodeName(*last);
}

} // namespace

QByteArray settingsFileText(const SettingsFileValues& v) {
    LineWriter out;
    out.line("[Winplay3]");
    // encodeName keeps the file system's bytes of the path.
    out.line("Path = " + QFile::encodeName(v.playerPath));
    out.line(" ");
    out.line("[Options]");
    for (int i = 0; i < 7; ++i)
        out.number(OptionKeys[i], v.options[static_cast<size_t>(i)]);
    out.line(" ");
    out.line("[Window position]");
    out.number("Window Top =", v.windowTop);
    out.number("Window Left =", v.windowLeft);
    out.line(" ");
    out.line("[Display Options]");
    for (int i = 0; i < 5; ++i)
        out.number(ShowKeys[i], v.show[static_cast<size_t>(i)]);
    out.line(" ");
    out.line("[Last Path]");
    out.line("Last Path = " + QFile::encodeName(v.lastPath));
    out.line(" ");
    out.line("[Last Playlist]");
    for (const QString& path : v.playlistPaths)
        out.line(QFile::encodeName(path));
    return out.take();
}

bool writeSettingsFile(const QString& fileName, const SettingsFileValues& values) {
    const QByteArray text = settingsFileText(values);
    // The save counts only when one write call took the whole text; otherwise saveAtomically
    // cancels it and the earlier file stays.
    return saveAtomically(fileName,
                          [&text](QIODevice& file) { return file.write(text) == text.size(); });
}

SettingsFileRead parseSettingsFile(const QByteArray& contents) {
    const LineReader in(contents);
    SettingsFileRead read;
    readValues(in, read);
    read.damaged = !read.lastPath.has_value();
    // Taken even from a damaged file, because the playlist does not depend on the values above.
    read.playlistPaths = in.pathsFrom(28);
    return read;
}

bool isUsableWindowPosition(double twips) {
    return twips >= 0 && twips < 20000;
}

bool isRestorableSongPath(const QString& path) {
    // Paths of fewer than six characters are refused before any file is opened.
    if (path.size() < 6)
        return false;
    // Non-blocking, so that a named pipe in a song's place cannot hang start-up.
    const UniqueFd fd = openRetrying(AT_FDCWD, QFile::encodeName(path).constData(),
                                     O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    // A file of exactly 128 bytes is refused; it must be larger.
    return fd.isOpen() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size > 128;
}

} // namespace tm2
