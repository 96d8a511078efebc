#include "ui/widgets/SystemTrayIcon.h"

#include "ui/look/TrayPictures.h"

namespace tm2 {

namespace {

// The mouse message number an activation stands for; 0 when it stands for
// none and is not passed on.
int messageFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayMessage::LeftButtonDown;
    case QSystemTrayIcon::Context:
        return TrayMessage::RightButtonDown;
    case QSystemTrayIcon::DoubleClick:
        return TrayMessage::LeftButtonDoubleClick;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
    return 0;
}

} // namespace

SystemTrayIcon::SystemTrayIcon(const QIcon& picture, QObject* parent)
    : QObject(parent), picture_(picture), icon_(new QSystemTrayIcon(picture, this)) {
    // Queued: the receiver may take the icon out of the tray, and Qt then
    // destroys the icon's window, whose mouse handler is still running
    // while the activation is emitted; after a menu's nested loop the
    // handler would go on in a window that is gone.
    connect(icon_, &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated,
            Qt::QueuedConnection);
}

bool SystemTrayIcon::trayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::add(const QString& tooltip) {
    icon_->setToolTip(tooltip);
    icon_->show();
}

void SystemTrayIcon::modify(const QString& tooltip) {
    icon_->setToolTip(tooltip);
}

void SystemTrayIcon::remove() {
    icon_->hide();
}

void SystemTrayIcon::setPicture(TrayFrame frame) {
    switch (frame) {
    case TrayFrame::Image1:
        icon_->setIcon(shuffleFramePicture(1));
        return;
    case TrayFrame::Image2:
        icon_->setIcon(shuffleFramePicture(2));
        return;
    case TrayFrame::Image3:
        icon_->setIcon(shuffleFramePicture(3));
        return;
    case TrayFrame::OwnIcon:
        icon_->setIcon(picture_);
        return;
    }
}

void SystemTrayIcon::setMessageReceiver(MessageReceiver receiver) {
    receiver_ = std::move(receiver);
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    const int message = messageFor(reason);
    if (message != 0 && receiver_)
        receiver_(message);
}

} // namespace tm2
