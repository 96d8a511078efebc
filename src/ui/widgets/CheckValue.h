#pragma once

class QCheckBox;

namespace tm2 {

// A check box holds a settings number as checkBoxNumber() takes it: 0
// unchecked, 1 checked, 2 partially checked ("grayed").
bool canTakeCheckValue(double value);

// Sets the box from `value`; a value the box cannot take leaves it as it
// was (ask canTakeCheckValue first). Only a grayed box is made tristate, and
// once the user clicks it out of that state it cycles between checked and
// unchecked again.
void setCheckValue(QCheckBox* box, double value);

int checkValue(const QCheckBox* box);

} // namespace tm2
