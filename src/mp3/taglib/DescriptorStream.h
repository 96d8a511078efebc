#pragma once

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <vector>

namespace tm2 {

// A read-only TagLib stream over a file that is already open, read with
// pread: TagLib never opens a name of its own, and reads end at the file's
// length as fstat found it when the stream was made. The descriptor stays
// the caller's.
//
// Blocks the reader chose to keep serve every later read inside them:
// TagLib looks at a frame header, then at the same bytes again, and a read
// of the file costs more than the parse.
class DescriptorStream : public TagLib::IOStream {
public:
    DescriptorStream(int fd, long length);

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start,
                unsigned long replace) override;
    void removeBlock(unsigned long start, unsigned long length) override;
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override;
    long tell() const override { return position_; }
    long length() override { return length_; }
    // The length, for readers that hold the stream as const.
    long fileLength() const { return length_; }
    void truncate(long length) override;

    // The `length` bytes from `position` (fewer at the file's end; empty on
    // a failed read), from a kept block when one holds them.
    TagLib::ByteVector readAt(long position, unsigned long length) const;
    // The same, and the bytes are kept for later reads.
    TagLib::ByteVector readAndKeep(long position, unsigned long length);
    // The bytes from `position` to the end of the kept block that holds
    // them, when it holds at least `atLeast`; else `readSize` bytes read
    // and kept (fewer at the file's end; empty on a failed read).
    TagLib::ByteVector bytesFrom(long position, unsigned long atLeast, unsigned long readSize);
    // Keeps `bytes`, which the caller read from `position` of this file.
    void keep(long position, const TagLib::ByteVector& bytes);

private:
    TagLib::ByteVector readFile(long position, unsigned long length) const;
    // The kept block that holds `length` bytes from `position`, and where
    // they start in it; null when none does.
    const TagLib::ByteVector* keptHolding(long position, unsigned long length,
                                          unsigned int& offset) const;
    const int fd_;
    const long length_;
    long position_ = 0;

    struct KeptBlock {
        KeptBlock(long at, const TagLib::ByteVector& kept) : position(at), bytes(kept) {}
        long position = 0;
        TagLib::ByteVector bytes;
    };
    std::vector<KeptBlock> kept_;
};

} // namespace tm2
