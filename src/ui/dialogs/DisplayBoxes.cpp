/*
 * Converts between the Display Options box values and the Settings fields named by
 * DisplaySwitchKeys, matching boxes[i] to key i.
 */
#include "ui/dialogs/DisplayBoxes.h"

#include "core/settings/CheckBoxNumber.h"

namespace tm2 {

void setDisplayBoxesFromVariables(DisplayBoxes& boxes, const Settings& settings) {
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i) {
        // An empty optional means no box can take the value, so boxes[i] keeps its old number.
        if (const std::optional<int> number =
                checkBoxNumber(settings.*DisplaySwitchKeys[i].variable))
            boxes[i] = *number;
    }
}

DisplaySwitches displaySwitchesOf(const DisplayBoxes& boxes) {
    // A scratch Settings carries the box values, so displaySwitches works without touching the
    // stored settings.
    Settings shown;
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i)
        shown.*DisplaySwitchKeys[i].variable = boxes[i];
    return displaySwitches(shown);
}

} // namespace tm2
