#pragma once

#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "playlist/DisplayLine.h"

#include <array>

namespace tm2 {

// What the Display Options dialog's five switch boxes (`Check2` ..
// `Check6`) hold, as check box numbers in the order of DisplaySwitchKeys.
// The main window keeps them while the dialog is not built yet, and the
// dialog starts from them when it is.
using DisplayBoxes = std::array<int, DisplaySwitchKeys.size()>;

// Sets the boxes from `Show1` to `Show5` as the dialog's check boxes take
// them: a value no box can take leaves its box as it was.
void setDisplayBoxesFromVariables(DisplayBoxes& boxes, const Settings& settings);

// The switches the boxes stand for; a piece is shown when its box holds
// exactly 1.
DisplaySwitches displaySwitchesOf(const DisplayBoxes& boxes);

} // namespace tm2
