/*
 * Decides from environment variables whether to ask Qt for X11, and reads those variables here.
 */
#include "platform/DisplayPlatform.h"

#include <QtGlobal>

namespace tm2 {

bool prefersX11(const DisplayEnvironment& environment) {
    // A chosen platform or no X11 display rules X11 out.
    if (!environment.qpaPlatform.isEmpty() || environment.x11Display.isEmpty())
        return false;
    return environment.sessionType == "wayland" || !environment.waylandDisplay.isEmpty();
}

DisplayEnvironment currentDisplayEnvironment() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"),
            qgetenv("DISPLAY")};
}

} // namespace tm2
