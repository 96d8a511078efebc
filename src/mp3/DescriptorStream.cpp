#include "mp3/DescriptorStream.h"

#include "core/fs/UniqueFd.h"

#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>

#include <algorithm>
#include <span>

namespace tm2 {

namespace {

// Frames are looked at through reads of this size, so that a tag of short
// frames costs a read or two.
constexpr unsigned long WalkRead = 4096;

// The frames the tag's fields come from: text frames (T..., TXXX among
// them) and comments; version 2.2 names them with three letters.
bool isTextOrComment(const TagLib::ByteVector& id) {
    return id.startsWith("T") || id == "COMM" || id == "COM";
}

// TagLib keeps its frame header class for frames; it is named here to read
// frame headers with TagLib's own rules (sizes, version 2.2's short headers).
struct FrameHeaders : TagLib::ID3v2::Frame {
    using TagLib::ID3v2::Frame::Header;
};

} // namespace

DescriptorStream::DescriptorStream(int fd, long length, bool textFramesOnly)
    : fd_(fd), length_(std::max(0L, length)), textFramesOnly_(textFramesOnly) {}

TagLib::FileName DescriptorStream::name() const {
    // TagLib only names the stream in its debug messages.
    return "";
}

TagLib::ByteVector DescriptorStream::readAt(long position, unsigned long length) const {
    // Never more than is left of the file, however long a tag says it is.
    const long left = std::max(0L, length_ - position);
    const auto wanted = static_cast<unsigned int>(std::min<unsigned long>(
        length, std::min<unsigned long>(static_cast<unsigned long>(left), 0x7FFFFFFFUL)));
    TagLib::ByteVector block(wanted, '\0');
    if (wanted == 0)
        return block;
    if (!readExactlyAt(fd_, position,
                       std::as_writable_bytes(std::span(block.data(), block.size()))))
        return {};
    return block;
}

TagLib::ByteVector DescriptorStream::readBlock(unsigned long length) {
    if (textFramesOnly_ && position_ == long(TagLib::ID3v2::Header::size())) {
        if (std::optional<TagLib::ByteVector> body = tagBodyToHand(length)) {
            position_ += static_cast<long>(
                std::min<unsigned long>(length, static_cast<unsigned long>(length_ - position_)));
            return *body;
        }
    }
    TagLib::ByteVector block = readAt(position_, length);
    position_ += static_cast<long>(block.size());
    return block;
}

std::optional<TagLib::ByteVector> DescriptorStream::tagBodyToHand(unsigned long length) const {
    const TagLib::ByteVector start = readAt(0, TagLib::ID3v2::Header::size());
    if (!start.startsWith("ID3"))
        return std::nullopt;
    const TagLib::ID3v2::Header tag(start);
    const unsigned int version = tag.majorVersion();
    // Only the read of this tag's body, of a tag whose frames lie as
    // written: a tag unsynchronised as a whole (up to version 2.3) or with
    // an extended header is read whole.
    if (length != tag.tagSize() || version < 2 || version > 4 ||
        (tag.unsynchronisation() && version <= 3) || tag.extendedHeader())
        return std::nullopt;

    const long frameHeaderSize = long(TagLib::ID3v2::Frame::headerSize(version));
    const long end = std::min(length_, long(TagLib::ID3v2::Header::size()) + long(length));
    TagLib::ByteVector kept;
    TagLib::ByteVector window;
    long windowStart = 0;
    for (long at = long(TagLib::ID3v2::Header::size()); at + frameHeaderSize <= end;) {
        if (at + frameHeaderSize > windowStart + long(window.size())) {
            windowStart = at;
            window = readAt(at, std::min(WalkRead, static_cast<unsigned long>(end - at)));
            if (long(window.size()) < frameHeaderSize)
                break;
        }
        const TagLib::ByteVector here = window.mid(static_cast<unsigned int>(at - windowStart));
        if (here.at(0) == 0) // the padding after the last frame
            break;
        const FrameHeaders::Header header(here, version);
        const long frameEnd = at + frameHeaderSize + long(header.frameSize());
        if (header.frameSize() == 0 || frameEnd > end)
            break;
        if (isTextOrComment(header.frameID())) {
            const TagLib::ByteVector frame =
                frameEnd <= windowStart + long(window.size())
                    ? window.mid(static_cast<unsigned int>(at - windowStart),
                                 static_cast<unsigned int>(frameEnd - at))
                    : readAt(at, static_cast<unsigned long>(frameEnd - at));
            if (long(frame.size()) != frameEnd - at)
                break;
            kept.append(frame);
        }
        at = frameEnd;
    }
    // Padding, where TagLib stops reading frames.
    kept.append(TagLib::ByteVector(static_cast<unsigned int>(2 * frameHeaderSize), '\0'));
    return kept;
}

// The stream is only ever read.
void DescriptorStream::writeBlock(const TagLib::ByteVector&) {}
void DescriptorStream::insert(const TagLib::ByteVector&, unsigned long, unsigned long) {}
void DescriptorStream::removeBlock(unsigned long, unsigned long) {}
void DescriptorStream::truncate(long) {}

void DescriptorStream::seek(long offset, Position p) {
    long base = 0;
    if (p == Current)
        base = position_;
    else if (p == End)
        base = length_;
    // Past the end reads nothing; before the start stays at the start.
    long target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? 0 : length_;
    position_ = std::max(0L, target);
}

} // namespace tm2
