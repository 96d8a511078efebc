#pragma once

#include <optional>

namespace tm2 {

// A check box holds 0 (cleared), 1 (set) or 2 (greyed). A settings number
// goes into a box as its nearest whole number, halves to even; none when
// that is not one of the three, and the box cannot take the number.
std::optional<int> checkBoxNumber(double value);

inline bool fitsCheckBox(double value) {
    return checkBoxNumber(value).has_value();
}

} // namespace tm2
