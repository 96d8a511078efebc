#pragma once

#include <QLabel>

class QPushButton;

namespace tm2 {

// The label of a flat button, which also stands in for it at the keyboard.
// Tab stops on the label and hands the focus on to the button, which shows
// while it holds the focus (its focus frame) and goes back to what the
// pointer rules say when the focus leaves it. Enter or Space on the focused
// button clicks it, so a key runs the command a click runs.
class FlatButtonLabel : public QLabel {
    Q_OBJECT
public:
    FlatButtonLabel(const QString& caption, QWidget* parent);

    // The button this label stands in for; the label watches its keys and focus.
    void setButton(QPushButton* button);
    QPushButton* button() const { return button_; }

    // The pointer rules show or hide the button. While the button holds the
    // keyboard focus it stays shown; hiding then waits for the focus to go.
    void pointerShows();
    void pointerHides();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool buttonHoldsFocus() const;
    void showOnTop();

    QPushButton* button_ = nullptr;
    bool pointerShows_ = false;
    // Shift+Tab has just come back from the button to this label; the
    // focus goes on backwards instead of to the button again.
    bool backFromButton_ = false;
};

// Enter, Return (also on the keypad) or Space without Ctrl, Alt or Meta.
bool isPressKey(const QKeyEvent* event);

} // namespace tm2
