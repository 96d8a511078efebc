#pragma once

// Helpers that drive dialogs the way a user does: by pointer moves and
// clicks on widgets found by their control names.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEnterEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tm2::test {

template <typename T = QWidget> T* control(const QWidget* form, const char* name) {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Which windows a poll answers.
enum class WhatComesUp { MenusAndDialogs, DialogsOnly };

// Runs `action` on the pop-up menu or modal dialog that comes up first, as
// soon as it is up (on the dialog alone with DialogsOnly, so that a menu
// another poll waits for is left to it). A failed check inside `action`
// only returns from it: let it note what it did and check that after the
// dialog has closed. The returned poll may be deleted to stop waiting.
inline QTimer* whenModal(std::function<void(QWidget*)> action,
                         WhatComesUp what = WhatComesUp::MenusAndDialogs) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action, what] {
        QWidget* up =
            what == WhatComesUp::MenusAndDialogs ? QApplication::activePopupWidget() : nullptr;
        if (!up)
            up = QApplication::activeModalWidget();
        if (up) {
            poll->stop();
            poll->deleteLater();
            action(up);
        }
    });
    poll->start(10);
    return poll;
}

// Answers the message box that comes up next with `answer` and notes its
// "title|text" in `seen`. Anything else that comes up instead is noted by
// its name and closed; with DialogsOnly a menu is left to a poll of its own
// (both polls run at once, and either may see the menu first).
inline QTimer* answerMessageBox(QStringList* seen,
                                QMessageBox::StandardButton answer = QMessageBox::Ok,
                                WhatComesUp what = WhatComesUp::MenusAndDialogs) {
    return whenModal(
        [seen, answer](QWidget* up) {
            auto* box = qobject_cast<QMessageBox*>(up);
            if (!box || !box->button(answer)) {
                seen->append(QStringLiteral("not a message box: ") + up->objectName());
                up->close();
                return;
            }
            seen->append(box->windowTitle() + QLatin1Char('|') + box->text());
            box->button(answer)->click();
        },
        what);
}

// Puts the pointer where no window is, so that a window shown next does not
// find it over one of its controls.
inline void parkPointer() {
    QCursor::setPos(-1000, -1000);
}

// Moves the pointer onto `widget` (its middle unless a point is given) and
// waits until the move has been delivered there, so that the hover rules
// have run on return. On a real X server the pointer finds a window only
// where the server has it: a window just shown or moved may still be on its
// way (the move then arrives as it gets there), and moves made earlier may
// still be queued (they are delivered before this one). False when the
// pointer never got onto the widget's window at that point.
[[nodiscard]] inline bool hoverOver(QWidget* widget, QPoint at = {}) {
    if (at.isNull())
        at = widget->rect().center();
    // Notes a move or enter at the point aimed at, delivered to a widget of
    // the target's window: what lies there (the widget itself, or a flat
    // button it has brought up) is for the hover rules and the test.
    class Arrival : public QObject {
    public:
        explicit Arrival(const QWidget* window) : window_(window) {}
        QPoint aim;
        bool seen = false;

    protected:
        bool eventFilter(QObject* receiver, QEvent* event) override {
            QPointF pointer;
            if (event->type() == QEvent::MouseMove)
                pointer = static_cast<QMouseEvent*>(event)->globalPosition();
            else if (event->type() == QEvent::Enter)
                pointer = static_cast<QEnterEvent*>(event)->globalPosition();
            else
                return false;
            const auto* over = qobject_cast<QWidget*>(receiver);
            if (over && over->window() == window_ && pointer.toPoint() == aim)
                seen = true;
            return false;
        }

    private:
        const QWidget* window_;
    } arrival(widget->window());
    const auto moveTo = [&arrival](QPoint global) {
        arrival.aim = global;
        arrival.seen = false;
        QCursor::setPos(global);
    };
    qApp->installEventFilter(&arrival);
    // A move to where the pointer already is counts as no move: step aside
    // first, and let that arrive before coming back.
    bool arrived = true;
    if (QCursor::pos() == widget->mapToGlobal(at)) {
        moveTo(widget->mapToGlobal(at) + QPoint(1, 0));
        arrived = QTest::qWaitFor([&arrival] { return arrival.seen; }, 5000);
    }
    if (arrived) {
        moveTo(widget->mapToGlobal(at));
        arrived = QTest::qWaitFor(
            [&] {
                // The window manager may place the window elsewhere still.
                if (widget->mapToGlobal(at) != arrival.aim)
                    moveTo(widget->mapToGlobal(at));
                return arrival.seen;
            },
            5000);
    }
    qApp->removeEventFilter(&arrival);
    return arrived;
}

// Hovers a flat button's label and clicks the button it brings up. True
// only when the button took the click: on a real X server a click can
// miss, and a test that goes on after a missed click tests nothing.
inline bool pressFlatButton(QWidget* form, const char* label, const char* button) {
    // Under a window manager, a window not yet active may miss the pointer.
    QWidget* window = form->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
    }
    if (!hoverOver(control(form, label)))
        return false;
    auto* shown = control<QAbstractButton>(form, button);
    if (!shown->isVisible())
        return false;
    bool clicked = false;
    const QMetaObject::Connection noted =
        QObject::connect(shown, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    QTest::mouseClick(shown, Qt::LeftButton);
    QObject::disconnect(noted);
    return clicked;
}

// Lets the calls queued for `receiver` so far run: true once a call queued
// after them has run, false when it did not within five seconds.
[[nodiscard]] inline bool runQueuedCalls(QObject* receiver) {
    // Shared, as the call may still come after a timed-out wait.
    const auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        receiver, [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([reached] { return *reached; }, 5000);
}

// Clicks a check box on its indicator, which every caption length covers.
inline void clickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace tm2::test
