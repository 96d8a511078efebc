// A song file's bytes: the tag reader finds a tag exactly where one stands
// and gives each field's bytes back as text, and the play time estimate is
// a time the statistics read back.
#include "FuzzSupport.h"

#include "core/fs/PathCodec.h"
#include "mp3/SongInfo.h"
#include "mp3/TagText.h"
#include "playlist/Statistics.h"

namespace {

using namespace tm2;

// A field's text is a start of its bytes, one character per byte.
void checkField(const QString& text, QByteArrayView field) {
    FUZZ_CHECK(text.size() <= field.size());
    FUZZ_CHECK(!text.contains(QChar(0)));
    const std::optional<QByteArray> bytes = tagTextToBytes(text);
    FUZZ_CHECK(bytes && *bytes == field.first(text.size()));
    // Blanks are cut before the NUL is looked for: only a field without a
    // NUL loses all its trailing blanks.
    if (!field.contains('\0')) {
        FUZZ_CHECK(!text.isEmpty() || field.isEmpty());
        if (text.size() > 1)
            FUZZ_CHECK(!text.endsWith(QLatin1Char(' ')));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::Scratch& scratch = fuzz::Scratch::instance();
    FUZZ_CHECK(scratch.writeFile("song.mp3", file));
    const QString path = pathFromBytes(scratch.path("song.mp3"));

    const SongFileBytes bytes = readSongFile(path);
    FUZZ_CHECK(bytes.readable && bytes.length == file.size());
    FUZZ_CHECK(bytes.versionByte == (size >= 3 ? data[1] : 0));
    FUZZ_CHECK(bytes.bitrateByte == (size >= 3 ? data[2] : 0));
    FUZZ_CHECK(bytes.hasTagBlock == (size > 129));
    const QByteArrayView block = bytes.hasTagBlock ? QByteArrayView(file).last(128) : "";
    if (bytes.hasTagBlock)
        FUZZ_CHECK(QByteArrayView(reinterpret_cast<const char*>(bytes.tagBlock.data()), 128) ==
                   block);

    const std::optional<Id3v1Tag> tag = parseId3v1Tag(bytes);
    FUZZ_CHECK(tag.has_value() == (bytes.hasTagBlock && block.startsWith("TAG")));
    if (tag) {
        checkField(tag->title, block.sliced(3, 30));
        checkField(tag->artist, block.sliced(33, 30));
        checkField(tag->album, block.sliced(63, 30));
        checkField(tag->year, block.sliced(93, 4));
        checkField(tag->comment, block.sliced(97, 30));
        FUZZ_CHECK(tag->genre == static_cast<std::uint8_t>(block[127]));
    }

    // The same file in a pass where the previous song set 256 kbit/s.
    for (const bool afterAnother : {false, true}) {
        BitratePass pass;
        if (afterAnother)
            FUZZ_CHECK(pass.bitrate(0xFB, 208) == 256);
        const SongInfo song = scanSong(path, pass);
        FUZZ_CHECK(song.tag.has_value() == tag.has_value());
        FUZZ_CHECK(song.seconds >= 0);
        // 8 kbit/s is the lowest rate: no estimate exceeds length / 1000.
        FUZZ_CHECK(song.seconds <= file.size() / 1000);
        FUZZ_CHECK(song.time == TrackTime(song.seconds));
        FUZZ_CHECK(song.time.startsWith(QLatin1Char(' ')) && song.time.size() >= 6 &&
                   song.time[song.time.size() - 3] == QLatin1Char(':'));
        FUZZ_CHECK(songSeconds(song.time) == song.seconds);
    }
    scratch.clear();
    return 0;
}
