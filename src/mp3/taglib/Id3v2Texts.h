#pragma once

#include <taglib/tstring.h>

namespace tm2 {

class DescriptorStream;

// The texts of a tag that rows show, as TagLib gives them.
struct ModernTagTexts {
    TagLib::String title, artist, album, year, comment, genre;

    bool isEmpty() const;
};

// What the ID3v2 tag at the start of a song file gives.
struct Id3v2Read {
    // All empty when there is no tag.
    ModernTagTexts texts;
    // Where the audio after the tag begins; 0 without a tag.
    long end = 0;
};

// Reads the tag's texts from its title, artist, album, year (a version 2.2
// or 2.3 year as TagLib keeps it: a recording time), genre and first
// comment frames, each made by TagLib's frame factory. Those frames are
// found with TagLib's own frame headers and read one by one past the
// others, so a cover picture is never read. A tag whose frames cannot be
// walked that way (unsynchronised as a whole, or with an extended header)
// is read whole by TagLib. The bytes just after the tag are read and kept
// in the stream on the way.
Id3v2Read readId3v2Texts(DescriptorStream& stream);

} // namespace tm2
