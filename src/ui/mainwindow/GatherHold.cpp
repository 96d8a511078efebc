#include "ui/mainwindow/GatherHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tm2 {

namespace {

int holdsAlive = 0;

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

GatherHold::GatherHold(QWidget* window, HeldInput input) : window_(window), input_(input) {
    QCoreApplication::instance()->installEventFilter(this);
    ++holdsAlive;
}

GatherHold::~GatherHold() {
    --holdsAlive;
    QCoreApplication::instance()->removeEventFilter(this);
}

bool GatherHold::anyHeld() {
    return holdsAlive > 0;
}

bool GatherHold::letEventsRun() {
    // Queued input stays in the window system's queue, in its order, and is
    // handled by the event loop once the hold has ended. Input that comes
    // another way (sent straight to a widget) is dropped by the filter in
    // either mode.
    QCoreApplication::processEvents(input_ == HeldInput::Queued ? QEventLoop::ExcludeUserInputEvents
                                                                : QEventLoop::AllEvents);
    return !closeRequested_;
}

bool GatherHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window_) {
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    // A key's shortcut reaches its QShortcut or QAction, which is no widget.
    if (event->type() == QEvent::Shortcut)
        return true;
    return isUserInput(event->type()) && (watched->isWidgetType() || watched->isWindowType());
}

} // namespace tm2
