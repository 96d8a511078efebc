#include "core/settings/CheckBoxNumber.h"

#include <cmath>

namespace tm2 {

std::optional<int> checkBoxNumber(double value) {
    // nearbyint rounds halves to even in the default rounding mode; NaN and
    // the infinities stay what they are and fail the range test.
    const double whole = std::nearbyint(value);
    if (!(whole >= 0 && whole <= 2))
        return std::nullopt;
    return static_cast<int>(whole);
}

} // namespace tm2
