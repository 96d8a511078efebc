/*
 * Turns numbers into the texts the program stores and back. Integers go through std::to_chars into
 * a buffer whose first byte is a blank or a zero, and the start position decides whether that byte
 * is kept. Whole doubles take the integer path; others use the shortest form. Parsing copies the
 * leading number into plain ASCII and hands it to std::from_chars.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tm2 {

QString numberText(long long value) {
    // Called for every song of a rebuild: build the text in one go.
    char buffer[24] = {' '};
    char* const start = value < 0 ? buffer : buffer + 1;
    const auto result = std::to_chars(start, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString numberText(double value) {
    // 3.0 prints as " 3" this way; 2.5 takes the shortest form below and gets its blank added, "
    // 2.5".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return numberText(static_cast<long long>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const QString digits = QString::fromLatin1(buffer, result.ptr - buffer);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

double parseNumber(QStringView text) {
    std::string number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
    };
    auto isDigit = [&](qsizetype at) {
        return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9');
    };
    auto takeDigits = [&] {
        bool any = false;
        // Blanks are skipped between digits as well, so "1 2" reads as 12.
        for (skipBlanks(); isDigit(i); skipBlanks()) {
            number += static_cast<char>(text[i++].unicode());
            any = true;
        }
        return any;
    };

    skipBlanks();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    bool hasDigits = takeDigits();
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        number += '.';
        // takeDigits runs first so its digits are always taken: ".5" and "5." both read, while "."
        // alone reads as 0.
        hasDigits = takeDigits() || hasDigits;
    }
    if (!hasDigits)
        return 0;
    // An exponent counts only when digits follow it; otherwise the number
    // ends before the "E".
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        const qsizetype mark = i;
        const size_t kept = number.size();
        ++i;
        number += 'e';
        skipBlanks();
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            number += static_cast<char>(text[i++].unicode());
        if (!takeDigits()) {
            // An exponent with no digits is undone, so "2e+" reads as 2.
            i = mark;
            number.resize(kept);
        }
    }
    double value = 0;
    // A number beyond double's range leaves value untouched, so it reads as 0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

QString twoDigits(long long value) {
    char buffer[24] = {'0'};
    // Buffer byte 0 is '0', kept only for 0..9: 7 gives "07", while 125 gives "125" and -3 gives
    // "-3".
    char* const start = value >= 0 && value < 10 ? buffer + 1 : buffer;
    const auto result = std::to_chars(start, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace tm2
