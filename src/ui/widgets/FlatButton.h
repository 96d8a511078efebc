#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace tm2 {

// A push button that stays hidden while a centred label with its caption
// stands in its place; hover rules show the button over the label.
struct FlatButton {
    QPushButton* button = nullptr;
    QLabel* label = nullptr;

    // Creates both in `parent` at a twips rectangle, named after their controls.
    static FlatButton create(QWidget* parent, const QString& caption, const QString& buttonName,
                             const QString& labelName, int left, int top, int width, int height);

    void showButton() const;
    void hideButton() const;
};

} // namespace tm2
