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
    Update(0);
    icon_.setMessageReceiver({});
}

void TrayForm::setCaption(const QString& caption) {
    caption_ = caption.left(TooltipLength);
}

void TrayForm::SetCallback(Callback owner) {
    Owner = std::move(owner);
}

void TrayForm::Update(int IconOn) {
    if (IconOn != 0) {
        if (IconIsOn == -1)
            icon_.modify(caption_);
        else
            icon_.add(caption_);
        IconIsOn = -1;
        return;
    }
    if (IconIsOn != 0)
        icon_.remove();
    IconIsOn = 0;
}

void TrayForm::showFrame(TrayFrame frame) {
    if (frame == picture_)
        return;
    picture_ = frame;
    icon_.setPicture(frame);
    Update(-1);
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
    if (isButtonMessage(message) && Owner)
        Owner(message);
    busy_ = false;
}

} // namespace tm2
