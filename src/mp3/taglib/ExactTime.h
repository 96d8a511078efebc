#pragma once

#include <optional>

namespace tm2 {

class DescriptorStream;

// Whole seconds of the MPEG audio in bytes `start` to `end` of the stream's
// file, read with TagLib's frame and VBR headers: the first frame found at
// or after `start` whose next frame agrees with it; from its Xing, Info or
// VBRI header when it has one, else from its bit rate over the bytes from
// it to `end`. None when no frame is found; 0 for a free-format stream.
std::optional<int> exactSeconds(DescriptorStream& stream, long start, long end);

} // namespace tm2
