#pragma once

#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tm2::test {

// A settings file as the program writes it, from plain defaults, so that a
// test states only what it cares about. Defaults: player "/usr/bin/player",
// the playlist remembered, the other options off but the player icon, the
// window at top 300 and left 450 twips, every display switch on, last
// folder "/", no songs.
class SettingsFileBuilder {
public:
    SettingsFileBuilder();

    SettingsFileBuilder& playerPath(const QString& path);
    // The line of an option or display switch, found by its variable.
    SettingsFileBuilder& set(double Settings::*variable, double value);
    SettingsFileBuilder& windowPosition(double top, double left);
    SettingsFileBuilder& lastPath(const QString& folder);
    SettingsFileBuilder& songs(const QStringList& paths);

    QByteArray text() const;

private:
    SettingsFileValues values_;
};

} // namespace tm2::test
