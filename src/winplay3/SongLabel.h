#pragma once

#include <QString>

namespace tm2::winplay3 {

// What the player shows for a song: "artist - title" from its ID3v1 tag
// (either alone when the other is blank), else the file name.
QString songLabel(const QString& path);

} // namespace tm2::winplay3
