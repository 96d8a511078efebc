#pragma once

#include <taglib/tiostream.h>

namespace tm2 {

// A read-only TagLib stream over a file that is already open, read with
// pread: TagLib never opens a name of its own, and reads end at the file's
// length as fstat found it when the stream was made. The descriptor stays
// the caller's.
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
    void truncate(long length) override;

private:
    const int fd_;
    const long length_;
    long position_ = 0;
};

} // namespace tm2
