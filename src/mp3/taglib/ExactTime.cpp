#include "mp3/taglib/ExactTime.h"

#include "mp3/taglib/DescriptorStream.h"
#include "mp3/taglib/StreamFile.h"

#include <taglib/mpegheader.h>
#include <taglib/xingheader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace tm2 {

namespace {

// The search for the first frame reads this much at a time.
constexpr unsigned long SearchRead = 2048;

// Two bytes that may begin a frame header: eleven set bits, and a second
// byte that is not 0xFF (TagLib's own test before it reads a header).
bool mayBeFrameSync(unsigned char first, unsigned char second) {
    return first == 0xFF && second != 0xFF && (second & 0xE0) == 0xE0;
}

// The first frame at or after `start` that TagLib takes for a frame (its
// next frame's header agrees with it), and its offset; none before `end`.
std::optional<TagLib::MPEG::Header> firstFrame(DescriptorStream& stream, StreamFile& file,
                                               long start, long end, long& offset) {
    for (long at = start; at + 1 < end;) {
        const TagLib::ByteVector block = stream.bytesFrom(at, 2, SearchRead);
        if (block.size() < 2)
            return std::nullopt;
        const long blockEnd = std::min(end, at + long(block.size()));
        for (offset = at; offset + 1 < blockEnd; ++offset) {
            const auto index = static_cast<unsigned int>(offset - at);
            if (!mayBeFrameSync(static_cast<unsigned char>(block.at(index)),
                                static_cast<unsigned char>(block.at(index + 1))))
                continue;
            if (TagLib::MPEG::Header header(&file, offset, true); header.isValid())
                return header;
        }
        if (blockEnd == end)
            return std::nullopt;
        // The last byte may begin a frame whose second byte is in the next block.
        at = blockEnd - 1;
    }
    return std::nullopt;
}

// Whether `frame` holds the mark of a Xing, Info or VBRI header anywhere,
// where TagLib's VBR header reader looks for them; most frames hold none,
// and a plain search is far quicker than TagLib's.
bool mayHoldVbrHeader(const TagLib::ByteVector& frame) {
    const std::string_view bytes(frame.data(), frame.size());
    return std::ranges::any_of(std::array{"Xing", "Info", "VBRI"}, [&](const char* mark) {
        return bytes.find(mark) != std::string_view::npos;
    });
}

// Milliseconds rounded to the nearest, as whole seconds. A VBR header may
// count up to 2^32 frames, far more milliseconds than an int holds: the
// time then stops at the most it can hold.
int wholeSeconds(double milliseconds) {
    const double rounded = std::floor(milliseconds + 0.5);
    return static_cast<int>(std::clamp(rounded, 0.0, double(std::numeric_limits<int>::max()))) /
           1000;
}

} // namespace

std::optional<int> exactSeconds(DescriptorStream& stream, long start, long end) {
    StreamFile file(&stream);
    long first = 0;
    const std::optional<TagLib::MPEG::Header> header = firstFrame(stream, file, start, end, first);
    if (!header)
        return std::nullopt;
    const TagLib::ByteVector frame =
        stream.readAt(first, static_cast<unsigned long>(std::max(0, header->frameLength())));
    if (mayHoldVbrHeader(frame) && header->samplesPerFrame() > 0 && header->sampleRate() > 0) {
        if (const TagLib::MPEG::XingHeader vbr(frame); vbr.isValid())
            return wholeSeconds(header->samplesPerFrame() * 1000.0 / header->sampleRate() *
                                vbr.totalFrames());
    }
    if (header->bitrate() > 0)
        return wholeSeconds(double(end - first) * 8.0 / header->bitrate());
    return 0;
}

} // namespace tm2
