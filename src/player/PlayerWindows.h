#pragma once

#include <QString>
#include <QtGlobal>

namespace tm2 {

// A top-level window of another program; 0 stands for none.
using WindowHandle = quint64;

// How a window is shown, by the numbers the player logic works with.
enum class WindowPlacement : int {
    NoWindow = 0,
    Normal = 1,
    Minimised = 2, // also while hidden
    Maximised = 3,
};

// The player's top-level window as the player logic drives it. The window
// is looked up anew for every use; a call with handle 0, or with a window
// that has gone meanwhile, changes nothing.
class PlayerWindows {
public:
    virtual ~PlayerWindows() = default;

    // The top-level window titled `title`, letter case ignored; 0 when no
    // such window exists.
    virtual WindowHandle find(const QString& title) = 0;
    // NoWindow for handle 0 and for a window that is gone.
    virtual WindowPlacement placement(WindowHandle window) = 0;
    // Visible again, in the state it had.
    virtual void show(WindowHandle window) = 0;
    // Off the screen and out of the taskbar; it reads as minimised meanwhile.
    virtual void hide(WindowHandle window) = 0;
    // Visible in its normal state.
    virtual void restore(WindowHandle window) = 0;
    // Asks the window's program to close the window, which ends the player.
    virtual void close(WindowHandle window) = 0;
};

} // namespace tm2
