#pragma once

#include <QByteArray>

#include <optional>

namespace tm2 {

// The file that writing `path` (file system bytes) would reach: `path`
// itself, or where its symbolic links lead. A link is followed only where
// the kernel's protected-symlinks rule would follow it: the link belongs to
// the user, or its folder is not both world-writable and sticky, or the
// link and its folder have one owner. None when a link on the way must not
// be followed, cannot be read, or the links go round. A relative `path`
// gives a relative answer.
std::optional<QByteArray> followProtectedLinks(const QByteArray& path);

} // namespace tm2
