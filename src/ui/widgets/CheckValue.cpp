/*
 * Maps settings numbers to a check box's three states and back, using checkBoxNumber to read the
 * number. A box set grayed is hooked once, so that it drops tristate mode when the user moves it
 * off partially checked.
 */
#include "ui/widgets/CheckValue.h"

#include "core/settings/CheckBoxNumber.h"

#include <QCheckBox>

namespace tm2 {

namespace {

const char* const greyedHookProperty = "tm2GreyedHook";

void leaveTristateOnUserChange(QCheckBox* box) {
    // The property marks a box that is already hooked, so setting a box grayed many times connects
    // only once.
    if (box->property(greyedHookProperty).toBool())
        return;
    box->setProperty(greyedHookProperty, true);
    QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
        if (state != Qt::PartiallyChecked)
            box->setTristate(false);
    });
}

} // namespace

bool canTakeCheckValue(double value) {
    return fitsCheckBox(value);
}

void setCheckValue(QCheckBox* box, double value) {
    const std::optional<int> number = checkBoxNumber(value);
    if (!number)
        return;
    switch (*number) {
    case 0:
        box->setTristate(false);
        box->setCheckState(Qt::Unchecked);
        break;
    case 1:
        box->setTristate(false);
        box->setCheckState(Qt::Checked);
        break;
    // Any number checkBoxNumber returns other than 0 or 1 shows as grayed.
    default:
        leaveTristateOnUserChange(box);
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        break;
    }
}

int checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

} // namespace tm2
