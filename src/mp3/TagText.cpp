#include "mp3/TagText.h"

#include <algorithm>
#include <array>

namespace tm2 {

namespace {

constexpr char16_t FirstTableCode = 0x80;
constexpr char16_t EndTableCode = 0xA0;

// Bytes 0x80 to 0x9F. 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character of
// their own in Windows-1252 and stand for the Latin-1 control characters.
constexpr std::array<char16_t, 32> HighControls = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

static_assert(HighControls.size() == EndTableCode - FirstTableCode);

bool isInTableRange(char16_t code) {
    return code >= FirstTableCode && code < EndTableCode;
}

// The byte of one UTF-16 unit; none when the code page has no byte for it.
// A surrogate is never one.
std::optional<char> byteOf(QChar character) {
    const char16_t code = character.unicode();
    if (code <= 0xFF && !isInTableRange(code))
        return static_cast<char>(code);
    const auto found = std::find(HighControls.begin(), HighControls.end(), code);
    if (found == HighControls.end())
        return std::nullopt;
    return static_cast<char>(FirstTableCode + (found - HighControls.begin()));
}

} // namespace

QString tagTextFromBytes(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), text.begin(), [](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        return QChar(isInTableRange(code) ? HighControls[std::size_t(code - FirstTableCode)]
                                          : char16_t(code));
    });
    return text;
}

std::optional<QByteArray> tagTextToBytes(QStringView text) {
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    QByteArray bytes;
    bytes.reserve(composed.size());
    for (const QChar character : composed) {
        const std::optional<char> byte = byteOf(character);
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

bool tagTextCanHold(QStringView text) {
    return tagTextToBytes(text).has_value();
}

} // namespace tm2
