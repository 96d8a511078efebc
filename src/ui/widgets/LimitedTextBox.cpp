#include "ui/widgets/LimitedTextBox.h"

#include "mp3/TagText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QValidator>

namespace tm2 {

namespace {

QString composed(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

// Splits a composed text into the characters the code page has a byte for
// (all in the basic plane: one UTF-16 unit a character) and the rest.
struct SplitText {
    QString kept;
    QString takenOut;
};

SplitText splitByCodePage(const QString& text) {
    SplitText split;
    split.kept.reserve(text.size());
    for (const QChar c : text) {
        if (tagTextCanHold(QStringView(&c, 1)))
            split.kept.append(c);
        else
            split.takenOut.append(c);
    }
    return split;
}

// Judges every change: it composes the text and takes out the characters
// the code page has no byte for, noting them in `takenOut` for the box to
// report once it knows whether the user made the change.
class TagTextValidator : public QValidator {
public:
    TagTextValidator(QString& takenOut, QObject* parent)
        : QValidator(parent), takenOut_(takenOut) {}

    State validate(QString& input, int& position) const override {
        const SplitText whole = splitByCodePage(composed(input));
        if (whole.kept != input) {
            position = int(splitByCodePage(composed(input.left(position))).kept.size());
            input = whole.kept;
            takenOut_ += whole.takenOut;
        }
        return Acceptable;
    }

private:
    QString& takenOut_;
};

} // namespace

QString distinctCharacters(const QString& text) {
    QStringList seen;
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (!seen.contains(character))
            seen.append(character);
    }
    return seen.join(u' ');
}

LimitedTextBox::LimitedTextBox(int limit, QWidget* parent) : QLineEdit(parent), limit_(limit) {
    setValidator(new TagTextValidator(takenOut_, this));
    // The line edit tells of a change by the user before it tells of any
    // change, so the report comes first and the clean-up after it forgets
    // what text set by the program lost.
    connect(this, &QLineEdit::textEdited, this, &LimitedTextBox::reportEdit);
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
        if (noByte)
            Q_EMIT leftOut(distinctCharacters(typed));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedTextBox::reportEdit() {
    const QString takenOut = std::exchange(takenOut_, QString());
    Q_EMIT leftOut(distinctCharacters(takenOut));
}

void LimitedTextBox::keepToTheRules() {
    takenOut_.clear();
    const QString current = text();
    QString kept = splitByCodePage(composed(current)).kept;
    kept.truncate(limit_);
    if (kept == current)
        return;
    const int cursor = qMin(cursorPosition(), int(kept.size()));
    setText(kept);
    setCursorPosition(cursor);
}

} // namespace tm2
