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

GatherHold::GatherHold(QWidget* window) : window_(window) {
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
    QCoreApplication::processEvents();
    return !closeRequested_;
}

bool GatherHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window_) {
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    return isUserInput(event->type()) && (watched->isWidgetType() || watched->isWindowType());
}

} // namespace tm2
