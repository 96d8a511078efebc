#pragma once

#include <taglib/tfile.h>

namespace tm2 {

// A TagLib file over a stream the caller owns, for TagLib's readers of
// single tags and frame headers, which read through a file. It has no tag
// and no audio properties of its own, and is never saved.
class StreamFile : public TagLib::File {
public:
    explicit StreamFile(TagLib::IOStream* stream) : TagLib::File(stream) {}

    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

} // namespace tm2
