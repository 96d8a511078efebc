#include "mp3/ModernTag.h"

#include "mp3/Genres.h"

#include <QRegularExpression>

namespace tm2 {

namespace {

// Code points as rows may show them (see displayTagText); anything that is
// not a code point shows as the replacement character.
template <typename CodePoints> QString shownText(const CodePoints& codePoints) {
    QString shown;
    shown.reserve(qsizetype(codePoints.size()));
    for (const auto point : codePoints) {
        auto c = static_cast<char32_t>(point);
        if (c == 0)
            break;
        if (c > 0x10FFFF || QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        if (c >= 0x20 && c < 0x7F) // most tags' texts: quickly
            shown.append(QChar(static_cast<char16_t>(c)));
        else if (QChar::isPrint(c))
            shown.append(QStringView(QChar::fromUcs4(c)));
        else
            shown.append(QLatin1Char(' '));
    }
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    return shown;
}

} // namespace

QString displayTagText(QStringView text) {
    // toUcs4 gives a lone surrogate as the replacement character.
    return shownText(text.toUcs4());
}

QString displayTagText(std::wstring_view text) {
    // Wide characters are code points here.
    static_assert(sizeof(wchar_t) == sizeof(char32_t));
    return shownText(text);
}

TagGenre tagGenre(QStringView field) {
    const QStringView name = field.trimmed();
    if (name.isEmpty())
        return {};
    static const QRegularExpression number(QStringLiteral("^\\(?([0-9]{1,3})\\)?$"));
    static const QRegularExpression leadingNumber(QStringLiteral("^\\(([0-9]{1,3})\\)"));
    QRegularExpressionMatch match = number.match(name.toString());
    if (!match.hasMatch())
        match = leadingNumber.match(name.toString());
    if (match.hasMatch()) {
        const int code = match.capturedView(1).toInt();
        if (code <= 255)
            return {code, {}};
    }
    const qsizetype code = GenreNames().indexOf(name.toString());
    if (code >= 0)
        return {static_cast<int>(code), {}};
    return {-1, name.toString()};
}

} // namespace tm2
