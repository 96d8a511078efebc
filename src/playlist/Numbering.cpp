#include "playlist/Numbering.h"

#include "core/NumberText.h"

#include <algorithm>
#include <charconv>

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

// The text after the line's prefix: everything after its first "." and the
// blank after it. Every stored line has that "."; one without it would lose
// just its first character.
QStringView textAfterPrefix(const QString& line) {
    const qsizetype dot = line.indexOf(QLatin1Char('.'));
    return QStringView(line).mid(dot + 2);
}

// Whether `line` starts with numberPrefix(number, rows), read without
// building the prefix.
bool hasPrefix(const QString& line, int number, int rows) {
    const qsizetype blanks = leadingBlanks(number, rows) + 1;
    qsizetype at = 0;
    for (; at < blanks; ++at) {
        if (at >= line.size() || line.at(at) != QLatin1Char(' '))
            return false;
    }
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    for (const char* digit = digits; digit != written.ptr; ++digit, ++at) {
        if (at >= line.size() || line.at(at) != QLatin1Char(*digit))
            return false;
    }
    return QStringView(line).mid(at).startsWith(QLatin1String(". "));
}

} // namespace

QString numberPrefix(int number, int rows) {
    QString prefix(leadingBlanks(number, rows), QLatin1Char(' '));
    prefix.append(numberText(number)).append(QLatin1String(". "));
    return prefix;
}

QString renumberedLine(const QString& line, int number, int rows) {
    // Renumbering runs over every line of a sort or an edit: the new line is
    // written in one allocation.
    const QStringView text = textAfterPrefix(line);
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    const qsizetype digitCount = written.ptr - digits;
    const qsizetype blanks = leadingBlanks(number, rows) + (number < 0 ? 0 : 1);
    QString renumbered(blanks + digitCount + 2 + text.size(), Qt::Uninitialized);
    QChar* out = renumbered.data();
    out = std::fill_n(out, blanks, QLatin1Char(' '));
    out = std::transform(digits, written.ptr, out, [](char c) { return QLatin1Char(c); });
    *out++ = QLatin1Char('.');
    *out++ = QLatin1Char(' ');
    std::copy(text.begin(), text.end(), out);
    return renumbered;
}

void RefreshCount(PlaylistTable& playlist) {
    const int rows = playlist.count();
    for (int i = 0; i < rows; ++i) {
        const QString& line = playlist.at(i).line;
        // Most lines already carry their prefix (a rebuild writes the plain
        // one, which is final for all but rows 1 to 99); they are left alone.
        if (!hasPrefix(line, i + 1, rows))
            playlist.setLine(i, renumberedLine(line, i + 1, rows));
    }
}

} // namespace tm2
