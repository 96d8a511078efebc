#pragma once

#include "player/TrayIcon.h"

#include <QObject>
#include <QSystemTrayIcon>

namespace tm2 {

// A tray icon in the desktop's system tray (an XEmbed tray or a
// StatusNotifier host). Clicks reach the receiver as mouse message numbers:
// a left click as LeftButtonDown, a right click (the context request) as
// RightButtonDown, a double click as LeftButtonDoubleClick; each arrives
// from the event loop once the click has been handled, so the receiver may
// take the icon out of the tray. The icon sets no menu of its own: whoever
// receives RightButtonDown pops one up.
class SystemTrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(const QIcon& picture, QObject* parent = nullptr);

    bool trayAvailable() const override;
    void add(const QString& tooltip) override;
    void modify(const QString& tooltip) override;
    void remove() override;
    void setPicture(TrayFrame frame) override;
    void setMessageReceiver(MessageReceiver receiver) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QIcon picture_;
    QSystemTrayIcon* icon_; // a child of this object
    MessageReceiver receiver_;
};

} // namespace tm2
