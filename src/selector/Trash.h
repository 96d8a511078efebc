#pragma once

#include <QString>

namespace tm2 {

// Where deleted files go. The program never deletes a file outright: a file
// the trash does not take stays where it was.
class Trash {
public:
    virtual ~Trash() = default;
    // Moves the file at `path` to the trash. False when no trash takes it;
    // the file is then left in place.
    virtual bool moveToTrash(const QString& path) = 0;
};

} // namespace tm2
