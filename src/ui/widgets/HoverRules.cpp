/*
 * Runs an action when the pointer is over a watched widget. Each watched widget gets mouse
 * tracking, so moves arrive without a button held, and an event filter that looks up its action in
 * actions_. For a scroll area its viewport is watched too, since moves over the content go to the
 * viewport.
 */
#include "ui/widgets/HoverRules.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace tm2 {

void HoverRules::onHover(QWidget* widget, std::function<void()> action) {
    auto watch = [&](QWidget* w) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
        // Watching a widget again replaces its earlier action.
        actions_[w] = action;
    };
    watch(widget);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        watch(area->viewport());
}

void HoverRules::showsButton(const FlatButton& flat) {
    // `flat` holds only two pointers and is captured by value, so the action does not depend on
    // the caller's copy.
    onHover(flat.label, [flat] { flat.showButton(); });
}

void HoverRules::hidesButtons(QWidget* area, std::vector<FlatButton> buttons) {
    onHover(area, [buttons = std::move(buttons)] {
        for (const FlatButton& flat : buttons)
            flat.hideButton();
    });
}

bool HoverRules::eventFilter(QObject* watched, QEvent* event) {
    QPointF pointer;
    if (event->type() == QEvent::MouseMove)
        pointer = static_cast<QMouseEvent*>(event)->globalPosition();
    else if (event->type() == QEvent::Enter)
        pointer = static_cast<QEnterEvent*>(event)->globalPosition();
    else
        return QObject::eventFilter(watched, event);

    // Moves a child ignores travel on to its parents, and entering a child
    // enters its parents too; only the widget right under the pointer counts.
    if (QApplication::widgetAt(pointer.toPoint()) == watched) {
        // Only a widget with an action is ever filtered, so a miss here cannot happen through
        // onHover alone.
        if (auto it = actions_.find(watched); it != actions_.end())
            it->second();
    }
    // The event always goes on, so the widget still gets its own enter and move handling.
    return QObject::eventFilter(watched, event);
}

} // namespace tm2
