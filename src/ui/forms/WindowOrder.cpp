#include "ui/forms/WindowOrder.h"

#include <QWidget>

namespace tm2 {

void SetWindowTopmost(QWidget* window, int flag) {
    const bool topmost = flag == -1;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
        // Changing a window flag re-creates a shown window hidden; it is shown
        // again below, without taking the focus.
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }
    if (!window->isVisible())
        window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

} // namespace tm2
