#include "player/TrayForm.h"

namespace tm2 {

namespace {

constexpr qsizetype TooltipLength = 63;

bool isButtonMessage(int message) {
    return message >= 513 && message <= 518;
}

} // namespace

TrayForm::TrayForm(TrayIcon& icon) : icon_(icon) {
    icon_.setMessageReceiver([this](int message) { iconMessage(message); });
}

TrayForm::~TrayForm() {
    setIconInTray(false);
    icon_.setMessageReceiver({});
}

void TrayForm::setCaption(const QString& caption) {
    caption_ = caption.left(TooltipLength);
}

void TrayForm::SetCallback(Callback onIconMessage) {
    onIconMessage_ = std::move(onIconMessage);
}

void TrayForm::setIconInTray(bool inTray) {
    if (inTray) {
        if (iconInTray)
            icon_.modify(caption_);
        else
            icon_.add(caption_);
        iconInTray = true;
        return;
    }
    if (iconInTray)
        icon_.remove();
    iconInTray = false;
}

void TrayForm::showFrame(TrayFrame frame) {
    if (frame == picture_)
        return;
    picture_ = frame;
    icon_.setPicture(frame);
    setIconInTray(true);
}

bool TrayForm::trayAvailable() const {
    return icon_.trayAvailable();
}

void TrayForm::iconMessage(int message) {
    // A callback that pops up a menu lets further messages in while the
    // menu is up; they are dropped rather than run inside it.
    if (busy_)
        return;
    busy_ = true;
    if (isButtonMessage(message) && onIconMessage_)
        onIconMessage_(message);
    busy_ = false;
}

} // namespace tm2
