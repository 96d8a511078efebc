/*
 * Runs an action when the pointer enters or moves over a watched widget, using one event filter
 * whose actions are keyed by the watched object.
 */
#include "ui/HoverRules.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

namespace tm2 {

void HoverRules::onHover(QWidget* widget, std::function<void()> action) {
    auto watch = [&](QWidget* w) {
        // Mouse tracking makes move events arrive even with no button held.
        w->setMouseTracking(true);
        w->installEventFilter(this);
        actions_[w] = action;
    };
    watch(widget);
    // A scroll area's mouse events go to its viewport, so the viewport is watched too, with the
    // same action.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        watch(area->viewport());
}

bool HoverRules::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (auto it = actions_.find(watched); it != actions_.end())
            it->second();
    }
    // The event is never swallowed, so the widget still handles it.
    return QObject::eventFilter(watched, event);
}

} // namespace tm2
