#include "mp3/DescriptorStream.h"

#include "core/fs/UniqueFd.h"

#include <algorithm>
#include <span>

namespace tm2 {

DescriptorStream::DescriptorStream(int fd, long length) : fd_(fd), length_(std::max(0L, length)) {}

TagLib::FileName DescriptorStream::name() const {
    // TagLib only names the stream in its debug messages.
    return "";
}

TagLib::ByteVector DescriptorStream::readBlock(unsigned long length) {
    // Never more than is left of the file, however long a tag says it is.
    const long left = std::max(0L, length_ - position_);
    const auto wanted = static_cast<unsigned int>(std::min<unsigned long>(
        length, std::min<unsigned long>(static_cast<unsigned long>(left), 0x7FFFFFFFUL)));
    TagLib::ByteVector block(wanted, '\0');
    if (wanted == 0)
        return block;
    if (!readExactlyAt(fd_, position_,
                       std::as_writable_bytes(std::span(block.data(), block.size()))))
        return {};
    position_ += static_cast<long>(wanted);
    return block;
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
