#pragma once

#include "player/PlayerWindows.h"

#include <memory>

namespace tm2 {

// The connection to the X server; Xlib's headers stay out of this one,
// since their macros clash with Qt's.
struct XConnection;

// The player's window on the X server named by DISPLAY, driven with Xlib
// over a connection of its own (opened when this object is made, so it
// works whatever platform Qt itself runs on). The process's own windows are
// never found: they belong to Qt. Without an X server no window is found and
// every other call changes nothing. Errors from windows that vanish in the
// middle of a call are caught and read as "no window".
class X11PlayerWindows : public PlayerWindows {
public:
    X11PlayerWindows();
    ~X11PlayerWindows() override;
    X11PlayerWindows(const X11PlayerWindows&) = delete;
    X11PlayerWindows& operator=(const X11PlayerWindows&) = delete;

    // Whether an X server could be reached.
    bool connected() const;

    WindowHandle find(const QString& title) override;
    WindowPlacement placement(WindowHandle window) override;
    void show(WindowHandle window) override;
    void hide(WindowHandle window) override;
    void restore(WindowHandle window) override;
    void close(WindowHandle window) override;

private:
    std::unique_ptr<XConnection> connection_;
};

} // namespace tm2
