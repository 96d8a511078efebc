#pragma once

#include <QLineEdit>

namespace tm2 {

// A text box for one tag field: it holds at most `limit` characters, and
// only characters the tag code page has a byte for (TagText.h).
//
// A typed character is refused with a beep once the box holds `limit`
// characters or more, or when the code page has no byte for it. Any other
// change by the user (pasting, dropping, an input method) keeps what the
// code page can hold and leaves the rest out; one that leaves the box
// longer is cut to its first `limit` characters. Decomposed accents are
// composed as they come in. Text set by the program loses the characters
// the code page cannot hold and is cut the same way. Backspace and the
// editing keys that type nothing are never refused.
class LimitedTextBox : public QLineEdit {
    Q_OBJECT
public:
    LimitedTextBox(int limit, QWidget* parent);

Q_SIGNALS:
    // After every change by the user and every refused character without
    // a byte: the characters it left out for want of a byte, each once, in
    // their order, or an empty text when it left none out. Text set by the
    // program reports nothing.
    void leftOut(const QString& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keepToTheRules();
    void reportEdit();

    int limit_;
    // What the validator has taken out of the change under way.
    QString takenOut_;
};

// The characters of `text` in order of first appearance, each once, with a
// blank between them; a character beyond 16 bits stays whole.
QString distinctCharacters(const QString& text);

} // namespace tm2
