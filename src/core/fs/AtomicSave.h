#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace tm2 {

// Replaces `fileName` (relative names from the working folder) with what
// `write` puts into the device it is given. The new contents go into a file
// beside the target that is renamed over it only when every byte was
// written, so a failed save leaves an earlier file of that name whole. A
// name that stands for anything but a regular file (or a link to one), or
// for a file this process may not write, is refused, untouched.
//
// With `WhenNoTemporaryFile::WriteInPlace`, a folder that refuses the file
// beside the target (a read-only folder holding a writable file) has the
// target itself truncated and written instead; a failure part-way then
// leaves what was written so far, and is still reported.
enum class WhenNoTemporaryFile { Fail, WriteInPlace };
bool saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                    WhenNoTemporaryFile fallback = WhenNoTemporaryFile::Fail);

// Puts a new file with what `write` gives at the name `fileName` itself,
// for a file in a folder of the user's own: it is written beside the name
// and renamed onto it, so a link of that name is replaced, never followed,
// and a failed save leaves whatever stood there as it was. A folder, a
// named pipe or any other entry that is neither a regular file nor a link
// is refused, untouched.
bool replaceAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write);

} // namespace tm2
