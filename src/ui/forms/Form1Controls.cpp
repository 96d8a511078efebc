/*
 * Holds the main window's flat buttons in the order they were added, keyed by Control, and names
 * each button "Command" followed by its control number.
 */
#include "ui/forms/Form1Controls.h"

namespace tm2 {

QString buttonName(Control control) {
    return QStringLiteral("Command%1").arg(controlNumber(control));
}

void Form1Buttons::add(Control control, const FlatButton& button) {
    buttons_.emplace_back(control, button);
}

// A linear search; a control that was never added is treated as unreachable.
const FlatButton& Form1Buttons::operator[](Control control) const {
    for (const auto& [placed, button] : buttons_) {
        if (placed == control)
            return button;
    }
    Q_UNREACHABLE();
}

void Form1Buttons::hideAll() const {
    for (const auto& [control, button] : buttons_)
        button.hideButton();
}

} // namespace tm2
