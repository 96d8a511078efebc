#pragma once

#include "core/SongTables.h"

namespace tm2::bench {

// A playlist of `rows` rows as a rebuild leaves them: tagged songs with
// varied titles, and one in ten untagged, titled by a long file name.
PlaylistTable makePlaylist(int rows);

} // namespace tm2::bench
