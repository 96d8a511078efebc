#pragma once

#include "core/SingleInstance.h"

#include <QString>

namespace tm2::winplay3 {

// One player at a time for each user: the first player listens on
// "winplay3.socket" in the user's private folder ($XDG_RUNTIME_DIR, else
// winplay3-<uid> in the temporary folder); a later start hands its argument
// (the bytes of an absolute path, empty for none) to it and ends. The
// folder's path, or why no private folder could be had.
InstanceFolder playerSocketFolder();
QString playerSocketPath(const QString& folder);

} // namespace tm2::winplay3
