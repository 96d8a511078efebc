#pragma once

#include <QString>

namespace tm2 {

// The short form of a path that playlists for the player carry. Linux file
// systems keep no 8.3 aliases, so a path that names an existing file or
// folder is its own short form; any other path has none and gives the empty
// text, as a failed conversion does.
QString ShortPath(const QString& path);

} // namespace tm2
