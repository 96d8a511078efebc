#pragma once

#include <QLineEdit>

namespace tm2 {

// A text box that holds at most `limit` characters. A typed character is
// refused with a beep once the box holds `limit` characters or more; any
// other change (pasting, setting the text) that leaves it longer is cut to
// its first `limit` characters. Backspace and the editing keys that type
// nothing are never refused.
class LimitedTextBox : public QLineEdit {
    Q_OBJECT
public:
    LimitedTextBox(int limit, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cutToLimit();

    int limit_;
};

} // namespace tm2
