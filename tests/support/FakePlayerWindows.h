#pragma once

#include "player/PlayerWindows.h"

#include <QStringList>

#include <optional>

namespace tm2::test {

// Stands in for the desktop with at most one other program's window. It
// records every call ("find|WinPlay3", "show|1", ...) and keeps the
// window's state as a window manager would, so a test can set the state
// (the user minimised the player, the player ended) and see what the
// calls did to it.
class FakePlayerWindows : public PlayerWindows {
public:
    struct Window {
        QString title;
        WindowPlacement state = WindowPlacement::Normal; // as last shown
        bool hidden = false;
    };
    static constexpr WindowHandle Handle = 0x2a00001;

    // The window there is, if any; tests set and read it directly.
    std::optional<Window> window;
    QStringList calls;

    WindowHandle find(const QString& title) override {
        calls.append(QStringLiteral("find|") + title);
        return window && window->title.compare(title, Qt::CaseInsensitive) == 0 ? Handle : 0;
    }
    WindowPlacement placement(WindowHandle handle) override {
        record("placement", handle);
        if (!isOurs(handle))
            return WindowPlacement::NoWindow;
        return window->hidden ? WindowPlacement::Minimised : window->state;
    }
    void show(WindowHandle handle) override {
        record("show", handle);
        if (isOurs(handle))
            window->hidden = false;
    }
    void hide(WindowHandle handle) override {
        record("hide", handle);
        if (isOurs(handle))
            window->hidden = true;
    }
    void restore(WindowHandle handle) override {
        record("restore", handle);
        if (isOurs(handle))
            *window = Window{window->title, WindowPlacement::Normal, false};
    }
    void close(WindowHandle handle) override {
        record("close", handle);
        if (isOurs(handle))
            window.reset();
    }

private:
    bool isOurs(WindowHandle handle) const { return handle == Handle && window.has_value(); }
    void record(const char* call, WindowHandle handle) {
        calls.append(QLatin1String(call) + QLatin1Char('|') +
                     (handle == 0 ? QStringLiteral("0") : QStringLiteral("window")));
    }
};

} // namespace tm2::test
