#pragma once

#include "player/PlayerLauncher.h"
#include "player/PlayerWindows.h"
#include "player/TrayIcon.h"

namespace tm2 {

// What the player control works with where no desktop services are given:
// no player window is ever found, no program starts, and there is no tray.
class NoPlayerWindows : public PlayerWindows {
public:
    WindowHandle find(const QString&) override { return 0; }
    WindowPlacement placement(WindowHandle) override { return WindowPlacement::NoWindow; }
    void show(WindowHandle) override {}
    void hide(WindowHandle) override {}
    void restore(WindowHandle) override {}
    void close(WindowHandle) override {}
};

class NoPlayerLauncher : public PlayerLauncher {
public:
    bool start(const QString&, const QStringList&) override { return false; }
};

class NoTrayIcon : public TrayIcon {
public:
    bool trayAvailable() const override { return false; }
    void add(const QString&) override {}
    void modify(const QString&) override {}
    void remove() override {}
    void setPicture(TrayFrame) override {}
    void setMessageReceiver(MessageReceiver) override {}
};

} // namespace tm2
