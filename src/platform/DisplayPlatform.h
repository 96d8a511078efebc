#pragma once

#include <QByteArray>

namespace tm2 {

// The display environment the program starts in, as its variables say.
struct DisplayEnvironment {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY
};

// Whether to run on X11 rather than on the platform Qt would pick: in a
// Wayland session that also offers an X11 display (XWayland), because only
// there the player's window can be found and followed. A platform the user
// chose stays.
bool prefersX11(const DisplayEnvironment& environment);

// The environment of this process.
DisplayEnvironment currentDisplayEnvironment();

} // namespace tm2
