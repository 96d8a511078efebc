#pragma once

#include "mp3/Id3v1Tag.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tm2 {

// What a song's ID3v2 or APE tag and its MPEG audio frames give, read with
// TagLib. Only read when the user asked for these tags and exact times.
struct ModernSongData {
    // The tag's texts as display texts; `genre` is the code of a genre
    // given by number or named as in the genre table, 255 when there is
    // none.
    std::optional<Id3v1Tag> tag;
    // A genre named by a text the genre table does not hold; empty otherwise.
    QString genreText;
    // Whole seconds from the Xing, VBRI or LAME header, else from the first
    // frame after the tag; none when no MPEG audio was found.
    std::optional<int> seconds;
};

// How much of a song's start a reader of modern tags reads first: the ID3v2
// header and the first frames of the tag, or of a song without one, its
// first audio frame. Reads are kept short: copying from the page cache
// costs, per kilobyte, about a third of what a read call itself costs.
constexpr unsigned long ModernHeadRead = 512;

// Reads the open song file `fd` of `length` bytes (not reopened, not
// changed) with TagLib, in its module, loaded on the first call; `head` and
// `lastBytes` are the file's first and last bytes as the caller read them
// (either may be empty). An ID3v2 tag at the file's start wins over an APE
// tag; a tag whose texts are all empty counts as none. Without the module
// nothing is found.
ModernSongData readModernSong(int fd, qint64 length, std::span<const std::uint8_t> head,
                              std::span<const std::uint8_t> lastBytes);

// A tag text as rows may show it: up to its first NUL, a lone surrogate the
// replacement character, every other character that is not printable
// (controls, formatting marks, unassigned code points) a blank, trailing
// blanks cut.
QString displayTagText(QStringView text);
// The same for a text of code points.
QString displayTagText(std::wstring_view text);

// A genre field's text ("(17)", "17", "Rock", "Trip-Hop") as a code and a
// name: a number up to 255 or a name of the genre table gives its code;
// any other text is kept as the name with code -1; an empty field gives 255.
struct TagGenre {
    int code = 255;
    QString text; // only with code -1
};
TagGenre tagGenre(QStringView field);

} // namespace tm2
