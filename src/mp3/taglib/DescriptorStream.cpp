/*
 * Gives TagLib a read-only view of an already opened song file of known length. readBlock and seek
 * keep a position that never goes below zero. Each read is cut to what is left of the file and is
 * served from a kept block when one holds the whole range, otherwise from the descriptor.
 * readAndKeep and bytesFrom also keep what they read, up to the last four blocks, so repeated
 * reads near the tag or the file's end need no new read. The write calls do nothing.
 */
#include "mp3/taglib/DescriptorStream.h"

#include "core/fs/UniqueFd.h"

#include <algorithm>
#include <span>

namespace tm2 {

namespace {

// The blocks kept, the last few: enough for the tag's start, the frames
// after a picture and the file's end.
constexpr std::size_t KeptBlocks = 4;

} // namespace

// A negative length counts as 0, so every read then returns an empty vector.
DescriptorStream::DescriptorStream(int fd, long length) : fd_(fd), length_(std::max(0L, length)) {}

TagLib::FileName DescriptorStream::name() const {
    // TagLib only names the stream in its debug messages.
    return "";
}

TagLib::ByteVector DescriptorStream::readFile(long position, unsigned long length) const {
    // Never more than is left of the file, however long a tag says it is.
    const long left = std::max(0L, length_ - position);
    // For example, position 900 of a 1000-byte file asking for 4096 bytes gets 100 bytes; the
    // 0x7FFFFFFF cap keeps the count within unsigned int.
    const auto wanted = static_cast<unsigned int>(std::min<unsigned long>(
        length, std::min<unsigned long>(static_cast<unsigned long>(left), 0x7FFFFFFFUL)));
    TagLib::ByteVector block(wanted, '\0');
    if (wanted == 0)
        return block;
    // A short or failed read gives an empty vector, never part of one.
    if (!readExactlyAt(fd_, position,
                       std::as_writable_bytes(std::span(block.data(), block.size()))))
        return {};
    return block;
}

const TagLib::ByteVector* DescriptorStream::keptHolding(long position, unsigned long length,
                                                        unsigned int& offset) const {
    for (const KeptBlock& block : kept_) {
        const long from = position - block.position;
        // For example, a kept block at 1000 of 4096 bytes holds position 3000 with length 2000
        // (2000 + 2000 ≤ 4096), at offset 2000.
        if (from >= 0 && static_cast<unsigned long>(from) + length <= block.bytes.size()) {
            offset = static_cast<unsigned int>(from);
            return &block.bytes;
        }
    }
    return nullptr;
}

TagLib::ByteVector DescriptorStream::readAt(long position, unsigned long length) const {
    // Clamped first, so length_ - position is never negative before the unsigned cast.
    position = std::clamp(position, 0L, length_);
    const unsigned long wanted = std::min(length, static_cast<unsigned long>(length_ - position));
    unsigned int offset = 0;
    if (const TagLib::ByteVector* block = keptHolding(position, wanted, offset))
        return block->mid(offset, static_cast<unsigned int>(wanted));
    return readFile(position, wanted);
}

TagLib::ByteVector DescriptorStream::readAndKeep(long position, unsigned long length) {
    position = std::clamp(position, 0L, length_);
    const unsigned long wanted = std::min(length, static_cast<unsigned long>(length_ - position));
    unsigned int offset = 0;
    if (const TagLib::ByteVector* block = keptHolding(position, wanted, offset))
        return block->mid(offset, static_cast<unsigned int>(wanted));
    TagLib::ByteVector bytes = readFile(position, wanted);
    keep(position, bytes);
    return bytes;
}

TagLib::ByteVector DescriptorStream::bytesFrom(long position, unsigned long atLeast,
                                               unsigned long readSize) {
    for (const KeptBlock& block : kept_) {
        const long offset = position - block.position;
        // Gives all that a kept block holds from position on, possibly much more than atLeast;
        // otherwise readSize bytes are read and kept.
        if (offset >= 0 && static_cast<unsigned long>(offset) + atLeast <= block.bytes.size())
            return block.bytes.mid(static_cast<unsigned int>(offset));
    }
    return readAndKeep(position, readSize);
}

void DescriptorStream::keep(long position, const TagLib::ByteVector& bytes) {
    if (bytes.isEmpty())
        return;
    // The oldest block goes, so at most four are kept.
    if (kept_.size() == KeptBlocks)
        kept_.erase(kept_.begin());
    kept_.emplace_back(position, bytes);
}

TagLib::ByteVector DescriptorStream::readBlock(unsigned long length) {
    TagLib::ByteVector block = readAt(position_, length);
    position_ += static_cast<long>(block.size());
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
    // A target past the end stays as it is; readAt clamps it, so reads there return nothing.
    position_ = std::max(0L, target);
}

} // namespace tm2
