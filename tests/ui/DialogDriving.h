#pragma once

// Helpers that drive dialogs the way a user does: by pointer moves and
// clicks on widgets found by their control names.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tm2::test {

template <typename T = QWidget> T* control(const QWidget* form, const char* name) {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Runs `action` on the modal dialog as soon as it is up.
inline void whenModal(std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        }
    });
    poll->start(10);
}

// Puts the pointer where no window is, so that a window shown next does not
// find it over one of its controls.
inline void parkPointer() {
    QCursor::setPos(-1000, -1000);
}

// Moves the pointer onto `widget` (its middle unless a point is given).
inline void hoverOver(QWidget* widget, QPoint at = {}) {
    QTest::mouseMove(widget, at.isNull() ? widget->rect().center() : at);
}

// Hovers a flat button's label and clicks the button it brings up.
inline bool pressFlatButton(QWidget* form, const char* label, const char* button) {
    hoverOver(control(form, label));
    auto* shown = control<QAbstractButton>(form, button);
    if (!shown->isVisible())
        return false;
    QTest::mouseClick(shown, Qt::LeftButton);
    return true;
}

// Clicks a check box on its indicator, which every caption length covers.
inline void clickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace tm2::test
