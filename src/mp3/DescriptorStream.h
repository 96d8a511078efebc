#pragma once

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <optional>

namespace tm2 {

// A read-only TagLib stream over a file that is already open, read with
// pread: TagLib never opens a name of its own, and reads end at the file's
// length as fstat found it when the stream was made. The descriptor stays
// the caller's.
//
// TagLib reads an ID3v2 tag whole, pictures and all. With `textFramesOnly`
// the stream hands it the tag's text and comment frames only, read frame
// by frame past the others (found with TagLib's own frame headers), so a
// cover picture is never read. Tags whose frames cannot be walked that way
// (unsynchronised as a whole, or with an extended header) are read whole.
class DescriptorStream : public TagLib::IOStream {
public:
    DescriptorStream(int fd, long length, bool textFramesOnly = false);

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
    TagLib::ByteVector readAt(long position, unsigned long length) const;
    // For a read of `length` bytes after the header of the ID3v2 tag at the
    // file's start: the tag's body with its text and comment frames only;
    // none when the read is another or the tag is to be read whole.
    std::optional<TagLib::ByteVector> tagBodyToHand(unsigned long length) const;

    const int fd_;
    const long length_;
    const bool textFramesOnly_;
    long position_ = 0;
};

} // namespace tm2
