#pragma once

#include "core/AppState.h"
#include "core/settings/SettingsFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tm2 {

class Host;

// What start-up still does with a read settings file after the variables
// have taken its values: the parts that live in windows.
struct SettingsFileSteps {
    // For the Setup dialog's location box; `EXENAME` then takes what the
    // box holds.
    std::optional<QString> playerLocation;
    // The main window's top and left, in twips; none leaves that axis as
    // it stands.
    std::optional<int> windowTop;
    std::optional<int> windowLeft;
    // The file selector's folder; setting it lists the folder.
    std::optional<QString> lastFolder;
};

// Puts the values a read found into the variables: `EXENAME`, the seven
// options and the five display switches. A value the file did not yield
// leaves its variable as it was. `GoodTop` and `GoodLeft` are not set
// here; they follow the window.
SettingsFileSteps applySettingsFile(const SettingsFileRead& read, Settings& settings);

// What shut-down reads from windows for the settings file.
struct ShutdownWindows {
    // The Setup dialog's option boxes in the order of OptionKeys. They are
    // the live copy of the options: they are written, and the "remember
    // the playlist" box decides whether the song paths are.
    std::array<int, OptionKeys.size()> setupBoxes{};
    // Where the main window stands now, in twips; written for a position
    // the timer has never recorded.
    int windowTop = 0;
    int windowLeft = 0;
    QString selectorFolder;
};

// The Setup dialog's option boxes as loading the dialog from the variables
// sets them; a value a box cannot take leaves it cleared. For a shut-down
// that reads no window: an open Setup dialog counts as cancelled.
std::array<int, OptionKeys.size()> setupBoxesFromVariables(const Settings& settings);

// The values shut-down writes.
SettingsFileValues settingsFileValues(const AppState& state, const ShutdownWindows& windows);

// Writes the settings file at shut-down (writeSettingsFile); a failure is
// reported to the user.
void storeSettingsFile(const QString& fileName, const SettingsFileValues& values, Host& host);

} // namespace tm2
