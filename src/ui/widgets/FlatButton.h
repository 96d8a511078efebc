#pragma once

#include "ui/widgets/FlatButtonLabel.h"

#include <QString>

class QPushButton;
class QWidget;

namespace tm2 {

// A push button that stays hidden while a centred label with its caption
// stands in its place; hover rules show the button over the label, and the
// keyboard focus shows it while the button holds it (FlatButtonLabel).
struct FlatButton {
    QPushButton* button = nullptr;
    FlatButtonLabel* label = nullptr;

    // Creates both in `parent` at a twips rectangle, named after their controls.
    static FlatButton create(QWidget* parent, const QString& caption, const QString& buttonName,
                             const QString& labelName, int left, int top, int width, int height);

    // What the pointer rules do; a button that holds the keyboard focus
    // stays shown until the focus leaves it.
    void showButton() const;
    void hideButton() const;
};

} // namespace tm2
