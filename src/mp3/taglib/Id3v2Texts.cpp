#include "mp3/taglib/Id3v2Texts.h"

#include "mp3/taglib/DescriptorStream.h"
#include "mp3/taglib/StreamFile.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace tm2 {

namespace {

// Frames are looked at through reads of this size, so that a tag of short
// frames costs a read or two.
constexpr unsigned long WalkRead = 512;
// What is read after the tag: the audio's first frame header and its VBR
// header, and the next frame's header after a first frame of 128 kbit/s,
// the bit rate of most VBR header frames.
constexpr unsigned long AudioStartRead = 512;

// TagLib keeps its frame header class for frames; it is named here to read
// frame headers with TagLib's own rules (sizes, version 2.2's short headers).
struct FrameHeaders : TagLib::ID3v2::Frame {
    using TagLib::ID3v2::Frame::Header;
};

// The frames the texts come from, by the names they have in a tag of any
// version; TagLib's factory gives each its version 2.4 name.
bool isWanted(const TagLib::ByteVector& id) {
    using namespace std::string_view_literals;
    static constexpr std::array wanted{"TIT2"sv, "TPE1"sv, "TALB"sv, "TDRC"sv, "TYER"sv,
                                       "TCON"sv, "COMM"sv, "TT2"sv,  "TP1"sv,  "TAL"sv,
                                       "TYE"sv,  "TCO"sv,  "COM"sv};
    std::string_view name(id.data(), id.size());
    // Some writers put version 2.2 names, ended by a NUL, in version 2.3 tags.
    if (name.size() == 4 && name.back() == '\0')
        name.remove_suffix(1);
    return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
}

// The first text of a frame, as TagLib gives a text frame's first field.
TagLib::String firstField(const TagLib::ID3v2::Frame& frame) {
    if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(&frame);
        text && !text->fieldList().isEmpty())
        return text->fieldList().front();
    return frame.toString();
}

TagLib::String commentText(const TagLib::ID3v2::Frame& frame) {
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(&frame))
        return comment->text();
    return {};
}

// Fills `texts` as the first frame of each name gives them. TagLib's texts
// are copied at a cost, so they are written in place.
class FirstFrames {
public:
    explicit FirstFrames(ModernTagTexts& texts) : texts_(texts) {}

    void add(const TagLib::ID3v2::Frame& frame) {
        const TagLib::ByteVector& id = frame.frameID();
        if (id == "TIT2")
            set(Title, frame.toString());
        else if (id == "TPE1")
            set(Artist, frame.toString());
        else if (id == "TALB")
            set(Album, frame.toString());
        else if (id == "TDRC")
            set(Year, firstField(frame));
        else if (id == "COMM")
            set(Comment, commentText(frame));
        else if (id == "TCON")
            set(Genre, firstField(frame));
    }

private:
    enum Field { Title, Artist, Album, Year, Comment, Genre, Fields };
    void set(Field field, const TagLib::String& text) {
        if (seen_[field])
            return;
        seen_[field] = true;
        std::array<TagLib::String*, Fields> fields{&texts_.title, &texts_.artist,  &texts_.album,
                                                   &texts_.year,  &texts_.comment, &texts_.genre};
        *fields[field] = text;
    }
    ModernTagTexts& texts_;
    std::array<bool, Fields> seen_{};
};

// Adds the wanted frames of the tag body from `start` to `end`, as TagLib's
// tag reader would make them: up to the padding, or to a frame that does
// not fit or that TagLib cannot make.
void addFrames(DescriptorStream& stream, const TagLib::ID3v2::Header& header, long start, long end,
               FirstFrames& frames) {
    const unsigned int version = header.majorVersion();
    const long frameHeaderSize = long(TagLib::ID3v2::Frame::headerSize(version));
    const TagLib::ID3v2::FrameFactory& factory = *TagLib::ID3v2::FrameFactory::instance();
    TagLib::ByteVector window;
    long windowStart = 0;
    for (long at = start; at + frameHeaderSize <= end;) {
        if (at + frameHeaderSize > windowStart + long(window.size())) {
            windowStart = at;
            window = stream.bytesFrom(at, static_cast<unsigned long>(frameHeaderSize),
                                      std::min(WalkRead, static_cast<unsigned long>(end - at)));
            if (long(window.size()) < frameHeaderSize)
                return;
        }
        const auto offset = static_cast<unsigned int>(at - windowStart);
        if (window.at(offset) == 0) // the padding after the last frame
            return;
        const FrameHeaders::Header frameHeader(window.mid(offset), version);
        const long frameEnd = at + frameHeaderSize + long(frameHeader.frameSize());
        if (frameHeader.frameSize() == 0 || frameEnd > end)
            return;
        if (isWanted(frameHeader.frameID())) {
            const auto size = static_cast<unsigned int>(frameEnd - at);
            const TagLib::ByteVector frame = frameEnd <= windowStart + long(window.size())
                                                 ? window.mid(offset, size)
                                                 : stream.readAt(at, size);
            if (frame.size() != size)
                return;
            const std::unique_ptr<TagLib::ID3v2::Frame> made(factory.createFrame(frame, &header));
            if (!made)
                return;
            frames.add(*made);
        }
        at = frameEnd;
    }
}

// The texts of a tag TagLib read whole.
void addWholeTagFrames(const TagLib::ID3v2::Tag& tag, FirstFrames& frames) {
    for (const TagLib::ID3v2::Frame* frame : tag.frameList())
        frames.add(*frame);
}

} // namespace

bool ModernTagTexts::isEmpty() const {
    for (const TagLib::String* text : {&title, &artist, &album, &year, &comment, &genre})
        if (!text->isEmpty())
            return false;
    return true;
}

Id3v2Read readId3v2Texts(DescriptorStream& stream) {
    // One result, returned from every path, so that its texts are never
    // copied.
    Id3v2Read read;
    const TagLib::ByteVector start = stream.readAt(0, TagLib::ID3v2::Header::size());
    if (start.size() < 3 || std::memcmp(start.data(), "ID3", 3) != 0)
        return read;
    const TagLib::ID3v2::Header header(start);
    if (header.tagSize() == 0)
        return read;
    read.end = long(header.completeTagSize());
    // What follows the tag: TagLib looks there for a second tag, and the
    // audio starts there.
    stream.readAndKeep(read.end, AudioStartRead);

    FirstFrames frames(read.texts);
    const unsigned int version = header.majorVersion();
    if (version < 2 || version > 4 || (header.unsynchronisation() && version <= 3) ||
        header.extendedHeader()) {
        StreamFile file(&stream);
        addWholeTagFrames(TagLib::ID3v2::Tag(&file, 0), frames);
    } else {
        const long bodyStart = long(TagLib::ID3v2::Header::size());
        addFrames(stream, header, bodyStart, bodyStart + long(header.tagSize()), frames);
    }
    return read;
}

} // namespace tm2
