#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace tm2 {

struct ModernSongData;

// The TagLib reader lives in a module of its own, loaded on the first read
// that needs it, so that a program that never reads modern tags never maps
// TagLib. It is looked for in the folders of the program's own library
// search path, its run path among them: $ORIGIN/../lib/tumblemix2/modules
// when installed, the build's module folder in a build.
inline constexpr const char* TagLibModuleName = "tumblemix2-taglib.so";

// Its one entry point, by this name and type: fills `song` from the open
// file `fd` of `length` bytes, whose first `headSize` and last `lastSize`
// bytes the caller read already.
inline constexpr const char* TagLibModuleEntryName = "tm2_read_modern_song";
using TagLibModuleEntry = void (*)(int fd, qint64 length, const std::uint8_t* head,
                                   std::size_t headSize, const std::uint8_t* last,
                                   std::size_t lastSize, ModernSongData* song);

} // namespace tm2
