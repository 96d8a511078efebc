#pragma once

#include <QLineEdit>

namespace tm2 {

// A text box for one tag field: it holds at most `limit` characters, and
// only characters the tag code page has a byte for (TagText.h).
//
// A typed character is refused with a beep once the box holds `limit`
// characters or more, or when the code page has no byte for it. Any other
// change by the user (pasting, dropping, an input method) that brings in
// such a character is refused whole; one that leaves the box longer is cut
// to its first `limit` characters. Decomposed accents are composed as they
// come in. Text set by the program loses the characters the code page
// cannot hold and is cut the same way. Backspace and the editing keys that
// type nothing are never refused.
class LimitedTextBox : public QLineEdit {
    Q_OBJECT
public:
    LimitedTextBox(int limit, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keepToTheRules();

    int limit_;
};

} // namespace tm2
