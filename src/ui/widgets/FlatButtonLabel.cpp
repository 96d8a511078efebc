#include "ui/widgets/FlatButtonLabel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace tm2 {

namespace {

bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool hasCommandModifiers(const QKeyEvent* event) {
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

} // namespace

bool isPressKey(const QKeyEvent* event) {
    return (isEnterKey(event) || event->key() == Qt::Key_Space) && !hasCommandModifiers(event);
}

FlatButtonLabel::FlatButtonLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {
    // Tab reaches the label; the pointer never gives it the focus.
    setFocusPolicy(Qt::TabFocus);
}

void FlatButtonLabel::setButton(QPushButton* button) {
    button_ = button;
    // A click keeps the focus where it was: a button the pointer has shown
    // must hide again when the pointer rules say so.
    button_->setFocusPolicy(Qt::TabFocus);
    button_->installEventFilter(this);
}

void FlatButtonLabel::pointerShows() {
    pointerShows_ = true;
    showOnTop();
}

void FlatButtonLabel::pointerHides() {
    pointerShows_ = false;
    if (!buttonHoldsFocus())
        button_->hide();
}

bool FlatButtonLabel::buttonHoldsFocus() const {
    // The window's focus widget, also while another window is active: the
    // focus comes back to the button after a message box or a menu.
    return button_->window()->focusWidget() == button_;
}

void FlatButtonLabel::showOnTop() {
    button_->show();
    button_->raise();
}

void FlatButtonLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    if (!button_)
        return;
    if (backFromButton_) {
        backFromButton_ = false;
        focusNextPrevChild(false);
        return;
    }
    showOnTop();
    button_->setFocus(event->reason());
}

void FlatButtonLabel::keyPressEvent(QKeyEvent* event) {
    // The label keeps the focus only when the button cannot take it.
    if (button_ && isPressKey(event) && !event->isAutoRepeat()) {
        button_->click();
        return;
    }
    QLabel::keyPressEvent(event);
}

bool FlatButtonLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != button_)
        return QLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Space is the button's own; Enter is not, unless it is a default button.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnterKey(key) && !hasCommandModifiers(key)) {
            if (!key->isAutoRepeat())
                button_->click();
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        backFromButton_ =
            focus->reason() == Qt::BacktabFocusReason && QApplication::focusWidget() == this;
        if (!pointerShows_ && !buttonHoldsFocus())
            button_->hide();
        break;
    }
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace tm2
