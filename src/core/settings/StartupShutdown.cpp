/*
 * Start-up hands the result of parseSettingsFile to applySettingsFile, which fills the Settings
 * variables through the member pointers of OptionKeys and DisplaySwitchKeys and returns the
 * window-side steps still owed. Shut-down goes the other way: settingsFileValues joins AppState
 * with what ShutdownWindows read from the windows, and storeSettingsFile writes the result and
 * reports a failure through Host.
 */
#include "core/settings/StartupShutdown.h"

#include "core/Host.h"
#include "core/settings/CheckBoxNumber.h"

namespace tm2 {

namespace {

// A position outside the usable range counts as unread, so that axis stays where it stands; a
// usable one is cut to whole twips, e.g. 1234.7 gives 1234.
std::optional<int> usableWindowPosition(const std::optional<double>& twips) {
    if (!twips || !isUsableWindowPosition(*twips))
        return std::nullopt;
    return static_cast<int>(*twips);
}

} // namespace

SettingsFileSteps applySettingsFile(const SettingsFileRead& read, Settings& settings) {
    if (read.playerPath)
        settings.EXENAME = *read.playerPath;
    // The tables give both the order of the read's slots and the variable each one fills, so a key
    // added to a table is applied here with no other change.
    for (size_t i = 0; i < OptionKeys.size(); ++i) {
        if (const auto value = read.options[i])
            settings.*OptionKeys[i].variable = *value;
    }
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i) {
        if (const auto value = read.show[i])
            settings.*DisplaySwitchKeys[i].variable = *value;
    }
    return SettingsFileSteps{
        .playerLocation = read.playerPath,
        .windowTop = usableWindowPosition(read.windowTop),
        .windowLeft = usableWindowPosition(read.windowLeft),
        .lastFolder = read.lastPath,
    };
}

std::array<int, OptionKeys.size()> setupBoxesFromVariables(const Settings& settings) {
    std::array<int, OptionKeys.size()> boxes{};
    for (size_t i = 0; i < OptionKeys.size(); ++i)
        boxes[i] = checkBoxNumber(settings.*OptionKeys[i].variable).value_or(0);
    return boxes;
}

SettingsFileValues settingsFileValues(const AppState& state, const ShutdownWindows& windows) {
    const Settings& s = state.settings;
    SettingsFileValues values;
    values.playerPath = s.EXENAME;
    for (size_t i = 0; i < OptionKeys.size(); ++i)
        values.options[i] = windows.setupBoxes[i];
    // A position the timer recorded wins; the window's current position is used only when none was
    // recorded.
    values.windowTop = s.GoodTop.value_or(windows.windowTop);
    values.windowLeft = s.GoodLeft.value_or(windows.windowLeft);
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i)
        values.show[i] = s.*DisplaySwitchKeys[i].variable;
    values.lastPath = windows.selectorFolder;
    // Found at compile time; the static_assert stops the build if RememberOldList ever leaves
    // OptionKeys.
    constexpr size_t remember = optionIndexOf(&Settings::RememberOldList);
    static_assert(remember < OptionKeys.size());
    // Only a box holding exactly 1 writes the songs; otherwise playlistPaths stays empty.
    if (windows.setupBoxes[remember] == 1)
        values.playlistPaths = playlistPaths(state.playlist);
    return values;
}

void storeSettingsFile(const QString& fileName, const SettingsFileValues& values, Host& host) {
    if (!writeSettingsFile(fileName, values))
        host.showMessage(QStringLiteral("The current playlist could not be stored as specified."),
                         QStringLiteral("Uh-oh..."));
}

} // namespace tm2
