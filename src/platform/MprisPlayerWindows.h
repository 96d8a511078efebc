#pragma once

#include "player/PlayerWindows.h"

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>

class QDBusServiceWatcher;

namespace tm2 {

// The bundled player followed over the desktop's media-player interface
// (MPRIS 2, bus name org.mpris.MediaPlayer2.winplay3) where its window
// cannot be seen: on Wayland no program sees another's windows.
//
// The bus says only whether the player runs; no protocol tells whether its
// window is minimised. So a player that comes onto the bus while it is
// followed reads as minimised (the bundled player is started with
// "--minimized", which asks the compositor to minimise it) until restore()
// raises it; one that was on the bus already when this object was made
// reads as normal, since shut-down raised it. show() and hide() change
// nothing: another program's window cannot be mapped or unmapped from here.
//
// The window thread never waits on the bus: whether the player runs is kept
// from the bus's owner-change signals and one asynchronous look at the
// start, and Raise and Quit are sent without waiting for an answer, to the
// unique name that owns the player's name. Every call finds nothing and
// changes nothing without a connected bus, and while `followed` says no
// (another player is configured, so the one on the bus is not ours to
// drive); `followed` is asked at each call.
class MprisPlayerWindows : public PlayerWindows {
public:
    MprisPlayerWindows(const QDBusConnection& bus, std::function<bool()> followed);
    ~MprisPlayerWindows() override;
    MprisPlayerWindows(const MprisPlayerWindows&) = delete;
    MprisPlayerWindows& operator=(const MprisPlayerWindows&) = delete;

    // Found for the bundled player's title ("WinPlay3", letter case
    // ignored) while it is on the bus; each run of the player has a
    // handle of its own.
    WindowHandle find(const QString& title) override;
    WindowPlacement placement(WindowHandle window) override;
    void show(WindowHandle window) override;
    void hide(WindowHandle window) override;
    // Sends Raise; from then on the player reads as normal.
    void restore(WindowHandle window) override;
    // Sends Quit.
    void close(WindowHandle window) override;

private:
    void ownerChanged(const QString& owner, bool startedWhileFollowed);
    bool isCurrent(WindowHandle window) const;
    void send(const QString& method);

    QDBusConnection bus_;
    std::function<bool()> followed_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    QString owner_;            // the unique name holding the player's name
    WindowHandle current_ = 0; // the player's run on the bus; 0 while none
    WindowHandle lastHandle_ = 0;
    bool outOfSight_ = false;
    bool ownerChangeSeen_ = false; // the first look's answer is older
};

} // namespace tm2
