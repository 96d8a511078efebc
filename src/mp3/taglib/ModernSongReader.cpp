/*
 * Reads a song file's texts and play time for the module's entry point. The ID3v2 tag at the start
 * gives the texts and where the audio begins. An ID3v1 tag at the end, and an APE tag just before
 * it, each found by its mark, move back where the audio ends. The APE tag's texts are used only
 * when the ID3v2 tag gave none. The play time then comes from the audio between those two bounds,
 * and the caller's last bytes answer the mark tests without a read.
 */
#include "mp3/ModernTagModule.h"

#include "mp3/ModernTag.h"
#include "mp3/taglib/DescriptorStream.h"
#include "mp3/taglib/ExactTime.h"
#include "mp3/taglib/Id3v2Texts.h"
#include "mp3/taglib/StreamFile.h"

#include <taglib/apefooter.h>
#include <taglib/apetag.h>

#include <cstring>
#include <span>
#include <string_view>

namespace tm2 {

namespace {

// An ID3v1 tag is the file's last 128 bytes, starting "TAG".
constexpr int Id3v1Size = 128;

QString fromTagLib(const TagLib::String& text) {
    return displayTagText(std::wstring_view(text.toCWString(), text.size()));
}

TagLib::String apeItem(const TagLib::APE::Tag& tag, const char* key) {
    const TagLib::APE::ItemListMap& items = tag.itemListMap();
    const auto item = items.find(key);
    if (item == items.end() || item->second.values().isEmpty())
        return {};
    return item->second.values().front();
}

// Title, artist and album come from TagLib's APE accessors; year, comment and genre come from the
// first value of their items, empty when an item is missing or has no values.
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
    // A mark inside the last bytes is compared there without a read: with 128 last bytes of a
    // 10000-byte file, lastStart is 9872, and a mark at 9880 is compared from lastBytes[8]; a mark
    // that would run past the file's end was already false.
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
    // Only the first four characters of the year are kept, so a year followed by a month and day
    // keeps just the year.
    tag.year = displayTagText(fromTagLib(fields.year).left(4));
    tag.comment = fromTagLib(fields.comment);
    TagGenre genre = tagGenre(fromTagLib(fields.genre));
    // A genre that tagGenre gives no code for is stored as 255, with its text kept in genreText.
    if (genre.code < 0) {
        tag.genre = 255;
        song.genreText = std::move(genre.text);
    } else {
        tag.genre = genre.code;
    }
    song.tag = std::move(tag);
}

ModernSongData readSong(DescriptorStream& stream, std::span<const std::uint8_t> lastBytes) {
    ModernSongData song;
    const Id3v2Read id3v2 = readId3v2Texts(stream);
    // Empty texts leave song.tag unset, which lets the APE tag's texts be used below.
    if (!id3v2.texts.isEmpty())
        fillTag(id3v2.texts, song);

    const long audioStart = id3v2.end;
    const long fileEnd = stream.length();
    // An ID3v1 tag, then an APE tag before it, end the audio.
    long audioEnd = fileEnd;
    // Only a file of more than 129 bytes is checked for the ID3v1 mark.
    if (fileEnd > long(Id3v1Size) + 1 &&
        holdsMark(stream, lastBytes, fileEnd - long(Id3v1Size), "TAG"))
        audioEnd -= long(Id3v1Size);
    const long apeFooter = audioEnd - long(TagLib::APE::Footer::size());
    // The footer is looked for only where it starts at or after the audio start, so it is never
    // taken from inside the ID3v2 tag.
    if (apeFooter >= audioStart && holdsMark(stream, lastBytes, apeFooter, "APETAGEX")) {
        const TagLib::APE::Footer footer(stream.readAt(apeFooter, TagLib::APE::Footer::size()));
        if (!song.tag) {
            StreamFile file(&stream);
            const TagLib::APE::Tag ape(&file, apeFooter);
            if (const ModernTagTexts texts = apeTexts(ape); !texts.isEmpty())
                fillTag(texts, song);
        }
        // The audio end moves back by the APE tag's whole size, but never before the audio start:
        // an end of 10000 and a tag of 500 bytes give 9500.
        audioEnd = std::max(audioStart, audioEnd - long(footer.completeTagSize()));
    }

    song.seconds = exactSeconds(stream, audioStart, audioEnd);
    return song;
}

} // namespace

} // namespace tm2

// The module's one entry point; see ModernTagModule.h.
extern "C" __attribute__((visibility("default"))) void
tm2_read_modern_song(int fd, qint64 length, const std::uint8_t* head, std::size_t headSize,
                     const std::uint8_t* last, std::size_t lastSize, tm2::ModernSongData* song) {
    tm2::DescriptorStream stream(fd, static_cast<long>(length));
    // The head bytes are kept as the block at offset 0, so the ID3v2 header's first reads come
    // from memory.
    if (headSize > 0)
        stream.keep(0, TagLib::ByteVector(reinterpret_cast<const char*>(head),
                                          static_cast<unsigned int>(headSize)));
    *song = tm2::readSong(stream, std::span(last, lastSize));
}
