#pragma once

#include <QLatin1String>
#include <QString>

#include <optional>

namespace tm2 {

// The hand-over playlist every play command writes and names to the player.
inline constexpr QLatin1String HandOverListName("templist.m3u");

// The folder the hand-over list goes into: "tumblemix2" in the user's
// runtime folder ($XDG_RUNTIME_DIR when it is the user's private folder),
// else in the cache folder ($XDG_CACHE_HOME when it is absolute, else
// ".cache" in the home folder). It is made 0700 when missing and taken only
// when it belongs to the user and is closed to everyone else, so no other
// user can plant a file or a link where the list is written. Nothing when
// no such folder can be had.
std::optional<QString> handOverListFolder();

// The hand-over list's path in that folder; nothing without the folder.
std::optional<QString> handOverListPath();

} // namespace tm2
