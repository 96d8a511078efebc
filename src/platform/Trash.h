#pragma once

#include <QString>

namespace tm2 {

// Moves a file to the freedesktop.org trash: the home trash, or the trash
// folder at the top of the file's volume. False when no trash takes it;
// the file then stays where it was. Never copies across volumes and never
// deletes.
bool moveToTrash(const QString& path);

} // namespace tm2
