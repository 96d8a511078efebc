#include "ui/widgets/LimitedTextBox.h"

#include "mp3/TagText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

namespace tm2 {

namespace {

QString composed(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

// The text without the characters the code page has no byte for. What is
// left is all in the basic plane: one UTF-16 unit a character.
QString holdablePart(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (tagTextCanHold(QStringView(&c, 1)))
            kept.append(c);
    }
    return kept;
}

// Judges every change the user makes. A change the line edit finds Invalid
// is undone whole, so a paste with one character the code page cannot hold
// brings in nothing. Text the program sets is judged too but never undone;
// the box cleans that up itself.
class TagTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override {
        const QString text = composed(input);
        if (!tagTextCanHold(text))
            return Invalid;
        if (text != input) {
            position = int(composed(input.left(position)).size());
            input = text;
        }
        return Acceptable;
    }
};

} // namespace

LimitedTextBox::LimitedTextBox(int limit, QWidget* parent) : QLineEdit(parent), limit_(limit) {
    setValidator(new TagTextValidator(this));
    connect(this, &QLineEdit::textChanged, this, &LimitedTextBox::keepToTheRules);
}

void LimitedTextBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Shortcuts such as Ctrl+V type nothing themselves; what they paste is
    // judged afterwards like any other change.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool typesCharacter = !shortcut && !typed.isEmpty() && typed.front().isPrint();
    // A combining accent alone has no byte but may compose with the
    // character before it; the validator decides on those.
    const bool noByte = typesCharacter && !typed.front().isMark() && !tagTextCanHold(typed);
    if (typesCharacter && (noByte || text().size() >= limit_)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedTextBox::keepToTheRules() {
    const QString current = text();
    QString kept = holdablePart(composed(current));
    kept.truncate(limit_);
    if (kept == current)
        return;
    const int cursor = qMin(cursorPosition(), int(kept.size()));
    setText(kept);
    setCursorPosition(cursor);
}

} // namespace tm2
