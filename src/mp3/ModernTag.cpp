#include "mp3/ModernTag.h"

#include "mp3/DescriptorStream.h"
#include "mp3/Genres.h"

#include <taglib/apetag.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/textidentificationframe.h>

#include <QRegularExpression>

namespace tm2 {

namespace {

QString fromTagLib(const TagLib::String& text) {
    return displayTagText(QString::fromStdWString(text.toWString()));
}

// The first text of the frames `id` of `tag`; empty when there is none.
TagLib::String firstText(const TagLib::ID3v2::Tag& tag, const char* id) {
    const TagLib::ID3v2::FrameList& frames = tag.frameListMap()[id];
    if (frames.isEmpty())
        return {};
    if (const auto* text =
            dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
        text && !text->fieldList().isEmpty())
        return text->fieldList().front();
    return frames.front()->toString();
}

TagLib::String firstComment(const TagLib::ID3v2::Tag& tag) {
    const TagLib::ID3v2::FrameList& frames = tag.frameListMap()["COMM"];
    if (frames.isEmpty())
        return {};
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frames.front()))
        return comment->text();
    return {};
}

// The fields a tag gives, before they become a tag of the rows.
struct TagFields {
    TagLib::String title, artist, album, year, comment, genre;
};

TagFields id3v2Fields(const TagLib::ID3v2::Tag& tag) {
    // TagLib keeps a version 2.2 or 2.3 year (TYE, TYER) as a recording time.
    return {tag.title(),       tag.artist(),          tag.album(), firstText(tag, "TDRC"),
            firstComment(tag), firstText(tag, "TCON")};
}

TagLib::String apeItem(const TagLib::APE::Tag& tag, const char* key) {
    const TagLib::APE::ItemListMap& items = tag.itemListMap();
    const auto item = items.find(key);
    if (item == items.end() || item->second.values().isEmpty())
        return {};
    return item->second.values().front();
}

TagFields apeFields(const TagLib::APE::Tag& tag) {
    return {tag.title(),
            tag.artist(),
            tag.album(),
            apeItem(tag, "YEAR"),
            apeItem(tag, "COMMENT"),
            apeItem(tag, "GENRE")};
}

bool isEmpty(const TagFields& fields) {
    for (const TagLib::String* text : {&fields.title, &fields.artist, &fields.album, &fields.year,
                                       &fields.comment, &fields.genre})
        if (!text->isEmpty())
            return false;
    return true;
}

void fillTag(const TagFields& fields, ModernSongData& song) {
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

bool isPrintable(char32_t c) {
    return QChar::isPrint(c);
}

} // namespace

QString displayTagText(QStringView text) {
    const qsizetype nul = text.indexOf(QChar(0));
    const QStringView stored = nul < 0 ? text : text.left(nul);
    QString shown;
    shown.reserve(stored.size());
    for (const char32_t c : stored.toUcs4()) {
        // toUcs4 gives a lone surrogate as the replacement character.
        if (isPrintable(c))
            shown.append(QStringView(QChar::fromUcs4(c)));
        else
            shown.append(QLatin1Char(' '));
    }
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    return shown;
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

ModernSongData readModernSong(int fd, qint64 length) {
    ModernSongData song;
    DescriptorStream stream(fd, static_cast<long>(length), true);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true,
                            TagLib::AudioProperties::Average);
    if (!file.isValid())
        return song;
    const TagLib::ID3v2::Tag* id3v2 = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
    const TagLib::APE::Tag* ape = file.hasAPETag() ? file.APETag() : nullptr;
    if (id3v2) {
        if (const TagFields fields = id3v2Fields(*id3v2); !isEmpty(fields))
            fillTag(fields, song);
    }
    if (!song.tag && ape) {
        if (const TagFields fields = apeFields(*ape); !isEmpty(fields))
            fillTag(fields, song);
    }
    // Without a frame TagLib still gives properties, all zero.
    if (const TagLib::MPEG::Properties* audio = file.audioProperties();
        audio && audio->sampleRate() > 0)
        song.seconds = audio->lengthInMilliseconds() / 1000;
    return song;
}

} // namespace tm2
