#pragma once

#include <QString>

namespace tm2 {

// What the settings file's place depends on, as the environment spells it
// (the bytes through the path codec); empty when unset.
struct ConfigEnvironment {
    QString xdgConfigHome;
    QString home;
    // The user's home folder from the password database, for a HOME that
    // is unset or unusable.
    QString passwordHome;
};

// This process's environment.
ConfigEnvironment configEnvironment();

// Where the settings file is read from at start-up and written back to at
// shut-down.
struct SettingsLocation {
    QString filePath;
    // In the user's configuration folder, which is made when the file is
    // first written there; otherwise in the working folder.
    bool inConfigFolder = false;
};

// The working folder's settings file when there is an entry of that name
// (portable use). Any kind of entry counts, so that a named pipe, a folder
// or a link that leads nowhere still meets the reader's and the writer's
// refusal instead of sending the settings elsewhere. Otherwise the file in
// "tumblemix2" of the configuration folder: XDG_CONFIG_HOME when it is an
// absolute path, else ".config" in the home folder. Without any usable home
// folder the working folder's file is used.
SettingsLocation settingsLocation(const ConfigEnvironment& environment);

// Makes the folder the settings file is written into when it is missing
// (new folders get mode 0700). True when the folder is there afterwards.
bool makeSettingsFolder(const SettingsLocation& location);

} // namespace tm2
