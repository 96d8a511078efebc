#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace tm2 {

// Replaces `fileName` (relative names from the working folder) with what
// `write` puts into the device it is given. The new contents go into a file
// beside the target that is renamed over it only when every byte was
// written, so a failed save leaves an earlier file of that name whole. A
// name that stands for anything but a regular file (or a link to one) is
// refused, untouched.
bool saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write);

} // namespace tm2
