#include "mp3/ModernTag.h"

#include "mp3/DescriptorStream.h"
#include "mp3/ExactTime.h"
#include "mp3/Genres.h"
#include "mp3/Id3v2Texts.h"
#include "mp3/StreamFile.h"

#include <taglib/apefooter.h>
#include <taglib/apetag.h>

#include <QRegularExpression>

#include <cstring>
#include <span>
#include <string_view>

namespace tm2 {

namespace {

// An ID3v1 tag is the file's last 128 bytes, starting "TAG".
constexpr int Id3v1Size = 128;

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

QString fromTagLib(const TagLib::String& text) {
    // TagLib keeps a text as wide characters, which are code points here.
    static_assert(sizeof(wchar_t) == sizeof(char32_t));
    return shownText(std::span(text.toCWString(), text.size()));
}

TagLib::String apeItem(const TagLib::APE::Tag& tag, const char* key) {
    const TagLib::APE::ItemListMap& items = tag.itemListMap();
    const auto item = items.find(key);
    if (item == items.end() || item->second.values().isEmpty())
        return {};
    return item->second.values().front();
}

ModernTagTexts apeTexts(const TagLib::APE::Tag& tag) {
    return {tag.title(),
            tag.artist(),
            tag.album(),
            apeItem(tag, "YEAR"),
            apeItem(tag, "COMMENT"),
            apeItem(tag, "GENRE")};
}

// Whether the file's bytes at `at` are `mark`, taken from `lastBytes`, the
// file's last bytes, when they hold them.
bool holdsMark(const DescriptorStream& stream, std::span<const std::uint8_t> lastBytes, long at,
               std::string_view mark) {
    const long fileEnd = stream.fileLength();
    const long lastStart = fileEnd - long(lastBytes.size());
    if (at < 0 || at + long(mark.size()) > fileEnd)
        return false;
    if (!lastBytes.empty() && at >= lastStart)
        return std::memcmp(lastBytes.data() + (at - lastStart), mark.data(), mark.size()) == 0;
    const TagLib::ByteVector bytes = stream.readAt(at, mark.size());
    return bytes.size() == mark.size() && std::memcmp(bytes.data(), mark.data(), mark.size()) == 0;
}

void fillTag(const ModernTagTexts& fields, ModernSongData& song) {
    Id3v1Tag tag;
    tag.title = fromTagLib(fields.title);
    tag.artist = fromTagLib(fields.artist);
    tag.album = fromTagLib(fields.album);
    tag.year = displayTagText(fromTagLib(fields.year).left(4));
    tag.comment = fromTagLib(fields.comment);
    TagGenre genre = tagGenre(fromTagLib(fields.genre));
    if (genre.code < 0) {
        tag.genre = 255;
        song.genreText = std::move(genre.text);
    } else {
        tag.genre = genre.code;
    }
    song.tag = std::move(tag);
}

} // namespace

QString displayTagText(QStringView text) {
    // toUcs4 gives a lone surrogate as the replacement character.
    return shownText(text.toUcs4());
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

ModernSongData readModernSong(DescriptorStream& stream, std::span<const std::uint8_t> lastBytes) {
    ModernSongData song;
    const Id3v2Read id3v2 = readId3v2Texts(stream);
    if (!id3v2.texts.isEmpty())
        fillTag(id3v2.texts, song);

    const long audioStart = id3v2.end;
    const long fileEnd = stream.length();
    // An ID3v1 tag, then an APE tag before it, end the audio.
    long audioEnd = fileEnd;
    if (fileEnd > long(Id3v1Size) + 1 &&
        holdsMark(stream, lastBytes, fileEnd - long(Id3v1Size), "TAG"))
        audioEnd -= long(Id3v1Size);
    const long apeFooter = audioEnd - long(TagLib::APE::Footer::size());
    if (apeFooter >= audioStart && holdsMark(stream, lastBytes, apeFooter, "APETAGEX")) {
        const TagLib::APE::Footer footer(stream.readAt(apeFooter, TagLib::APE::Footer::size()));
        if (!song.tag) {
            StreamFile file(&stream);
            const TagLib::APE::Tag ape(&file, apeFooter);
            if (const ModernTagTexts texts = apeTexts(ape); !texts.isEmpty())
                fillTag(texts, song);
        }
        audioEnd = std::max(audioStart, audioEnd - long(footer.completeTagSize()));
    }

    song.seconds = exactSeconds(stream, audioStart, audioEnd);
    return song;
}

} // namespace tm2
