/*
 * Chains widgets into one Tab order, with a flat button taking two places: its label, then its
 * button. enterClicks puts a filter on a dialog that turns an Enter or Return with no modifier
 * into a click on the given button. The filter sees only the keys that reach the dialog itself.
 */
#include "ui/widgets/Keyboard.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace tm2 {

namespace {

class EnterClicks : public QObject {
public:
    // The filter is the dialog's child, so it is deleted with the dialog.
    EnterClicks(QDialog* dialog, QAbstractButton* okay) : QObject(dialog), okay_(okay) {
        dialog->installEventFilter(this);
    }

protected:
    // Keys a control leaves reach the dialog after it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers commandKeys =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;
        // Shift also lets the key through here, unlike the flat-button rules, which ignore Shift.
        if (!enter || (key->modifiers() & commandKeys))
            return QObject::eventFilter(watched, event);
        // An auto-repeated Enter is consumed without a click, so holding the key clicks once.
        if (!key->isAutoRepeat())
            okay_->click();
        return true;
    }

private:
    QAbstractButton* okay_;
};

} // namespace

TabStop::TabStop(QWidget* control) : widgets_{control} {}

TabStop::TabStop(const FlatButton& flat) : widgets_{flat.label, flat.button} {}

void setTabOrder(const std::vector<TabStop>& stops) {
    // Each widget is linked to the one before it across stop boundaries. For stops a, flat and b,
    // the chain is a, label, button, b.
    QWidget* previous = nullptr;
    for (const TabStop& stop : stops) {
        for (QWidget* widget : stop.widgets()) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

void enterClicks(QDialog* dialog, QAbstractButton* okay) {
    // The object is owned by `dialog` through its parent, so nothing here keeps or frees it.
    new EnterClicks(dialog, okay);
}

} // namespace tm2
