#pragma once

#include "core/settings/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace tm2::test {

// A settings file as the program writes it, from plain defaults, so that a
// test states only what it cares about. Defaults: player "/usr/bin/player",
// the playlist remembered, the other options off but the player icon, the
// window at top 300 and left 450 twips, every display switch on, last
// folder "/", no songs.
//
// The lines are written out here, key by key, and not from the program's
// own key table: a test that reads this file back checks that table.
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
    // One number line: its key as the file spells it, the variable the
    // program reads it into, and its value.
    struct NumberLine {
        const char* key;
        double Settings::*variable;
        double value;
    };

    QString playerPath_;
    std::array<NumberLine, 7> options_;
    double windowTop_ = 300;
    double windowLeft_ = 450;
    std::array<NumberLine, 5> displaySwitches_;
    QString lastPath_;
    QStringList songs_;
};

} // namespace tm2::test
