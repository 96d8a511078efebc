#include "support/SettingsFileBuilder.h"

#include "core/settings/SettingsKeys.h"

#include <QtGlobal>

namespace tm2::test {

SettingsFileBuilder::SettingsFileBuilder() {
    values_.playerPath = QStringLiteral("/usr/bin/player");
    for (size_t i = 0; i < OptionKeys.size(); ++i)
        values_.options[i] = Settings{}.*OptionKeys[i].variable;
    values_.options[optionIndexOf(&Settings::RememberOldList)] = 1;
    values_.windowTop = 300;
    values_.windowLeft = 450;
    values_.show.fill(1);
    values_.lastPath = QStringLiteral("/");
}

SettingsFileBuilder& SettingsFileBuilder::playerPath(const QString& path) {
    values_.playerPath = path;
    return *this;
}

SettingsFileBuilder& SettingsFileBuilder::set(double Settings::*variable, double value) {
    for (size_t i = 0; i < OptionKeys.size(); ++i) {
        if (OptionKeys[i].variable == variable) {
            values_.options[i] = value;
            return *this;
        }
    }
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i) {
        if (DisplaySwitchKeys[i].variable == variable) {
            values_.show[i] = value;
            return *this;
        }
    }
    qFatal("the settings file has no line for this variable");
}

SettingsFileBuilder& SettingsFileBuilder::windowPosition(double top, double left) {
    values_.windowTop = top;
    values_.windowLeft = left;
    return *this;
}

SettingsFileBuilder& SettingsFileBuilder::lastPath(const QString& folder) {
    values_.lastPath = folder;
    return *this;
}

SettingsFileBuilder& SettingsFileBuilder::songs(const QStringList& paths) {
    values_.playlistPaths = paths;
    return *this;
}

QByteArray SettingsFileBuilder::text() const {
    return settingsFileText(values_);
}

} // namespace tm2::test
