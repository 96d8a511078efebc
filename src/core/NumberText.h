#pragma once

#include <QString>
#include <QStringView>

namespace tm2 {

// A number as the system writes it into texts: one leading blank when it is
// 0 or positive, "-" when negative; no decimal point for a whole number, the
// shortest decimal form otherwise.
QString numberText(double value);
QString numberText(long long value);
inline QString numberText(int value) {
    return numberText(static_cast<long long>(value));
}

// Blanks are skipped, then the longest leading decimal number (sign, digits,
// point and fraction, exponent) is taken; no number reads as 0.
double parseNumber(QStringView text);

// A number or time part of at least two digits ("07", "125").
QString twoDigits(long long value);

} // namespace tm2
