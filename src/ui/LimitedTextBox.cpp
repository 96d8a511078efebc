#include "ui/LimitedTextBox.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace tm2 {

namespace {

// Characters, not UTF-16 units: a character outside the basic plane counts once.
qsizetype characterCount(const QString& text) {
    return text.size() -
           std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

// The UTF-16 length of the first `count` characters of `text`.
qsizetype lengthOfFirst(const QString& text, qsizetype count) {
    qsizetype at = 0;
    for (qsizetype taken = 0; taken < count && at < text.size(); ++taken)
        at += (text.at(at).isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
    return at;
}

} // namespace

LimitedTextBox::LimitedTextBox(int limit, QWidget* parent) : QLineEdit(parent), limit_(limit) {
    connect(this, &QLineEdit::textChanged, this, &LimitedTextBox::cutToLimit);
}

void LimitedTextBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Shortcuts such as Ctrl+V type nothing themselves; what they paste is
    // cut afterwards like any other change.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool typesCharacter = !shortcut && !typed.isEmpty() && typed.front().isPrint();
    if (typesCharacter && characterCount(text()) >= limit_) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedTextBox::cutToLimit() {
    const QString current = text();
    if (characterCount(current) <= limit_)
        return;
    const qsizetype kept = lengthOfFirst(current, limit_);
    const int cursor = qMin(cursorPosition(), int(kept));
    setText(current.left(kept));
    setCursorPosition(cursor);
}

} // namespace tm2
