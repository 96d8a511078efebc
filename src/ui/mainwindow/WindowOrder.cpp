#include "ui/mainwindow/WindowOrder.h"

#include <QWidget>

namespace tm2 {

namespace {

// Set while a window is hidden in place of being minimised. Qt's own
// minimised state is cleared then (see hideMinimised), so the window keeps
// the fact here.
constexpr char HiddenMinimised[] = "tm2HiddenMinimised";

} // namespace

void SetWindowTopmost(QWidget* window, int flag) {
    const bool topmost = flag == -1;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
        // Changing a window flag re-creates a shown window hidden; it is shown
        // again below, without taking the focus.
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }
    if (!window->isVisible()) {
        if (window->property(HiddenMinimised).toBool())
            window->showMinimized();
        else
            window->show();
        window->setProperty(HiddenMinimised, QVariant());
    }
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void hideMinimised(QWidget* window) {
    // Out of the minimised state before it is hidden: a window withdrawn
    // while iconic keeps the iconic start hint, and shown again it would
    // come back minimised and be put away once more.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->hide();
    window->setProperty(HiddenMinimised, true);
}

void showNormalAgain(QWidget* window) {
    window->setProperty(HiddenMinimised, QVariant());
    window->showNormal();
}

} // namespace tm2
