#pragma once

#include "core/settings/Settings.h"

#include <QByteArrayView>

#include <array>
#include <cstddef>

namespace tm2 {

// A number setting as the settings file keeps it: the key text before its
// value, the variable it fills, and the check box that mirrors it in its
// dialog (Setup for the options, Display Options for the switches).
struct SettingKey {
    QByteArrayView key;
    double Settings::*variable;
    int box;
};

// The seven options, in the order of their lines; the box is the Setup
// dialog's `Check1` .. `Check7`.
inline constexpr std::array<SettingKey, 7> OptionKeys = {{
    {"Remember List =", &Settings::RememberOldList, 1},
    {"Auto Minimize =", &Settings::AutoMinimize, 2},
    {"Auto Clear =", &Settings::AutoClear, 3},
    {"Hide Paths =", &Settings::HidePaths, 4},
    {"Dos Lists =", &Settings::DosLists, 5},
    {"Always On Top =", &Settings::AlwaysOnTop, 6},
    {"Player Icon =", &Settings::PlayerIcon, 7},
}};

// The five display switches, in the order of their lines; the box is the
// Display Options dialog's `Check2` .. `Check6`. The file format has the
// "Year =" line carry the album title switch (Show2) and the "Album =" line
// the year switch (Show3); files already stored depend on it.
inline constexpr std::array<SettingKey, 5> DisplaySwitchKeys = {{
    {"Artist =", &Settings::Show1, 2},
    {"Year =", &Settings::Show2, 3},
    {"Album =", &Settings::Show3, 4},
    {"Genre =", &Settings::Show4, 5},
    {"Time =", &Settings::Show5, 6},
}};

// Where `variable`, one of the options, stands in OptionKeys.
constexpr size_t optionIndexOf(double Settings::*variable) {
    for (size_t i = 0; i < OptionKeys.size(); ++i) {
        if (OptionKeys[i].variable == variable)
            return i;
    }
    return OptionKeys.size();
}

} // namespace tm2
