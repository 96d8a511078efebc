#include "playlist/Numbering.h"

#include "core/NumberText.h"

#include <utility>

namespace tm2 {

namespace {

// Two blanks stand in for one digit in the list's proportional font.
qsizetype leadingBlanks(int number, int rows) {
    if (rows >= 100)
        return number < 10 ? 4 : number < 100 ? 2 : 0;
    if (rows > 9)
        return number < 10 ? 2 : 0;
    return 0;
}

// The line with everything up to its first "." and the blank after it
// replaced by `prefix`. Every stored line has that "."; one without it would
// lose just its first character.
QString replacePrefix(QString prefix, const QString& line) {
    const qsizetype dot = line.indexOf(QLatin1Char('.'));
    prefix.reserve(prefix.size() + line.size());
    prefix.append(QStringView(line).mid(dot + 2));
    return prefix;
}

} // namespace

QString numberPrefix(int number, int rows) {
    QString prefix(leadingBlanks(number, rows), QLatin1Char(' '));
    prefix.append(numberText(number)).append(QLatin1String(". "));
    return prefix;
}

QString renumberedLine(const QString& line, int number, int rows) {
    return replacePrefix(numberPrefix(number, rows), line);
}

void RefreshCount(PlaylistTable& playlist) {
    const int rows = playlist.count();
    for (int i = 0; i < rows; ++i) {
        const QString& line = playlist.at(i).line;
        QString prefix = numberPrefix(i + 1, rows);
        // A line that already starts with its prefix would come out the
        // same; most lines after a rebuild do, so they are left alone.
        if (line.startsWith(prefix))
            continue;
        playlist.setLine(i, replacePrefix(std::move(prefix), line));
    }
}

} // namespace tm2
