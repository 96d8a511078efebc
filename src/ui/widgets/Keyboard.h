#pragma once

#include "ui/widgets/FlatButton.h"

#include <vector>

class QAbstractButton;
class QDialog;
class QWidget;

namespace tm2 {

// One stop of a window's Tab order: a control, or a flat button (its label,
// which hands the focus on to its button).
class TabStop {
public:
    TabStop(QWidget* control);
    TabStop(const FlatButton& flat);

    const std::vector<QWidget*>& widgets() const { return widgets_; }

private:
    std::vector<QWidget*> widgets_;
};

// Tab visits the stops in this order, Shift+Tab in the reverse.
void setTabOrder(const std::vector<TabStop>& stops);

// Enter or Return that no control of `dialog` takes clicks `okay`.
// Escape is the dialog's reject(), as in every QDialog.
void enterClicks(QDialog* dialog, QAbstractButton* okay);

} // namespace tm2
