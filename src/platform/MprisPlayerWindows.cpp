/*
 * Follows the bundled player through its bus name. A service watcher and one GetNameOwner call
 * made at construction report the owner to ownerChanged, which gives each new owner a fresh handle
 * and clears the handle when the name is released. Every window call checks that handle and the
 * followed callback before it reports a placement or sends Raise or Quit to the owner's unique
 * name. The watcher is the context of both connections and the parent of the pending call, so once
 * it is destroyed with this object, later signals and replies reach nothing.
 */
#include "platform/MprisPlayerWindows.h"

#include "player/PlayerFolder.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <utility>

namespace tm2 {

namespace {

const QString playerBusName = QStringLiteral("org.mpris.MediaPlayer2.winplay3");
const QString playerObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");

} // namespace

MprisPlayerWindows::MprisPlayerWindows(const QDBusConnection& bus, std::function<bool()> followed)
    : bus_(bus), followed_(std::move(followed)) {
    // Without a connected bus no watcher is made, so current_ stays 0 and every call finds
    // nothing.
    if (!bus_.isConnected())
        return;
    watcher_ = std::make_unique<QDBusServiceWatcher>(playerBusName, bus_,
                                                     QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, watcher_.get(),
                     [this](const QString&, const QString&, const QString& newOwner) {
                         // A change the watcher reports marks the first look's answer as stale,
                         // and a player that appears this way reads as minimised.
                         ownerChanged(newOwner, true);
                     });

    // Whether the player is on the bus already. The watch above was set up
    // first, so a change after this look arrives after its answer; a
    // change before the answer makes the answer stale.
    QDBusMessage look = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    look << playerBusName;
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(look), watcher_.get());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, watcher_.get(),
                     [this](QDBusPendingCallWatcher* call) {
                         // The pending call is deleted once this slot returns.
                         call->deleteLater();
                         const QDBusPendingReply<QString> reply = *call;
                         // An error answer means nobody holds the name.
                         if (!ownerChangeSeen_ && reply.isValid())
                             ownerChanged(reply.value(), false);
                     });
}

MprisPlayerWindows::~MprisPlayerWindows() = default;

void MprisPlayerWindows::ownerChanged(const QString& owner, bool startedWhileFollowed) {
    // Once set, ownerChangeSeen_ stays set.
    ownerChangeSeen_ = ownerChangeSeen_ || startedWhileFollowed;
    owner_ = owner;
    if (owner.isEmpty()) {
        current_ = 0;
        return;
    }
    // Each new owner gets a new handle: a player that starts, quits and starts again gets 1, then
    // 2, so a handle kept from its first run no longer counts.
    current_ = ++lastHandle_;
    outOfSight_ = startedWhileFollowed;
}

bool MprisPlayerWindows::isCurrent(WindowHandle window) const {
    // Handle 0 never counts, and followed_ is asked anew on each call.
    return window != 0 && window == current_ && followed_();
}

WindowHandle MprisPlayerWindows::find(const QString& title) {
    if (title.compare(PlayerWindowTitle, Qt::CaseInsensitive) != 0)
        return 0;
    return isCurrent(current_) ? current_ : 0;
}

WindowPlacement MprisPlayerWindows::placement(WindowHandle window) {
    if (!isCurrent(window))
        return WindowPlacement::NoWindow;
    return outOfSight_ ? WindowPlacement::Minimised : WindowPlacement::Normal;
}

void MprisPlayerWindows::show(WindowHandle) {}

void MprisPlayerWindows::hide(WindowHandle) {}

void MprisPlayerWindows::restore(WindowHandle window) {
    if (!isCurrent(window))
        return;
    // Cleared before Raise is sent, so the player reads as normal without waiting for any answer.
    outOfSight_ = false;
    send(QStringLiteral("Raise"));
}

void MprisPlayerWindows::close(WindowHandle window) {
    if (isCurrent(window))
        send(QStringLiteral("Quit"));
}

void MprisPlayerWindows::send(const QString& method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(owner_, playerObjectPath, rootInterface, method);
    // The bus must not start a service to deliver this call; it goes only to the unique name kept
    // in owner_.
    call.setAutoStartService(false);
    bus_.send(call);
}

} // namespace tm2
