// A song file read with ID3v2 and APE tags and exact times: whatever the
// tag at its front or the tag and frames after it hold (every text
// encoding, unsynchronisation, compressed and oversized frames), the read
// leaves the file as it was, a song without an ID3v1 tag is shown from
// texts that are display texts, every row built from it holds display
// texts, and its time is a time the statistics read back.
#include "FuzzSupport.h"

#include "core/fs/PathCodec.h"
#include "mp3/Genres.h"
#include "mp3/SongInfo.h"
#include "playlist/DisplayLine.h"
#include "playlist/Statistics.h"
#include "selector/FolderListing.h"

namespace {

using namespace tm2;

// No NUL, no lone surrogate, nothing but printable characters and blanks.
bool isDisplayText(const QString& text) {
    if (!text.isValidUtf16())
        return false;
    for (const char32_t c : text.toUcs4()) {
        if (c != U' ' && !QChar::isPrint(c))
            return false;
    }
    return true;
}

// A text as the tag reader gives it: display text without trailing blanks.
bool isTagText(const QString& text) {
    return isDisplayText(text) && !text.endsWith(QLatin1Char(' '));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::Scratch& scratch = fuzz::Scratch::instance();
    FUZZ_CHECK(scratch.writeFile("song.mp3", file));
    const QString path = pathFromBytes(scratch.path("song.mp3"));

    const SongFileBytes bytes = readSongFile(path, SongReading::WithModernTags);
    FUZZ_CHECK(bytes.readable && bytes.length == file.size() && bytes.modern);
    FUZZ_CHECK(fuzz::readWholeFile(scratch.path("song.mp3")) == file);

    BitratePass pass;
    const SongInfo song = songInfo(bytes, pass);
    const bool hasId3v1 = size > 129 && QByteArrayView(file).last(128).startsWith("TAG");
    if (song.tag && !hasId3v1) {
        const Id3v1Tag& tag = *song.tag;
        for (const QString* text :
             {&tag.title, &tag.artist, &tag.album, &tag.year, &tag.comment, &song.genreText})
            FUZZ_CHECK(isTagText(*text));
        FUZZ_CHECK(tag.year.size() <= 4);
        FUZZ_CHECK(tag.genre >= 0 && tag.genre <= 255);
        FUZZ_CHECK(song.genreText.isEmpty() || !GenreNames().contains(song.genreText));
    }
    if (!song.tag || hasId3v1)
        FUZZ_CHECK(song.genreText.isEmpty());
    FUZZ_CHECK(song.seconds >= 0);
    FUZZ_CHECK(song.time == TrackTime(song.seconds));
    FUZZ_CHECK(songSeconds(song.time) == song.seconds);

    // Rows of a song shown from a modern tag hold display texts only.
    if (!hasId3v1) {
        const PlaylistRow row = makePlaylistRow(path, song, DisplaySwitches{}, false, 1);
        for (const QString* text : {&row.title, &row.artist, &row.album, &row.year, &row.genre,
                                    &row.time, &row.comment, &row.line})
            FUZZ_CHECK(isDisplayText(*text));
        const FolderRow folderRow = songFolderRow(QStringLiteral("song.mp3"), path, song);
        for (const QString* text : {&folderRow.line, &folderRow.title, &folderRow.artist,
                                    &folderRow.album, &folderRow.year, &folderRow.comment,
                                    &folderRow.genreCode, &folderRow.time, &folderRow.shownLine})
            FUZZ_CHECK(isDisplayText(*text));
    }
    scratch.clear();
    return 0;
}
