/*
 * Maps a number onto a check box's three states and back: 0 is unchecked, 1 checked and 2 greyed,
 * after rounding to the nearest whole number.
 */
#include "ui/CheckValue.h"

#include <QCheckBox>

#include <cmath>

namespace tm2 {

namespace {

// The nearest whole number, halves to even (the default rounding mode).
double roundedCheckValue(double value) {
    return std::nearbyint(value);
}

// Marks a box whose greyed hook is already connected, so repeated greyed values connect it only
// once.
const char* const greyedHookProperty = "tm2GreyedHook";

void leaveTristateOnUserChange(QCheckBox* box) {
    if (box->property(greyedHookProperty).toBool())
        return;
    box->setProperty(greyedHookProperty, true);
    // Once the box leaves the greyed state, tristate is switched off, so the user's later clicks
    // cycle only between checked and unchecked.
    QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
        if (state != Qt::PartiallyChecked)
            box->setTristate(false);
    });
}

} // namespace

bool canTakeCheckValue(double value) {
    if (!std::isfinite(value))
        return false;
    // For example, 1.5 rounds to 2 and is taken as greyed, and so does 2.5, while 2.6 rounds to 3
    // and is refused; NaN and the infinities are refused before any rounding.
    const double rounded = roundedCheckValue(value);
    return rounded >= 0 && rounded <= 2;
}

void setCheckValue(QCheckBox* box, double value) {
    // A value it cannot take leaves the box as it was.
    if (!canTakeCheckValue(value))
        return;
    switch (static_cast<int>(roundedCheckValue(value))) {
    case 0:
        box->setTristate(false);
        box->setCheckState(Qt::Unchecked);
        break;
    case 1:
        box->setTristate(false);
        box->setCheckState(Qt::Checked);
        break;
    default:
        // The hook is connected before the state is set, and the new state is the partial one, so
        // setting it does not switch tristate off.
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
