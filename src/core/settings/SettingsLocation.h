#pragma once

#include <QString>

#include <optional>

namespace tm2 {

// What the settings file's place depends on, as the environment spells it
// (the bytes through the path codec); empty when unset.
struct ConfigEnvironment {
    QString xdgConfigHome;
    QString home;
    // The user's home folder from the password database, for a HOME that
    // is unset or unusable.
    QString passwordHome;
    QString xdgCacheHome;
};

// This process's environment.
ConfigEnvironment configEnvironment();

// The user's cache folder: XDG_CACHE_HOME when it is an absolute path, else
// ".cache" in the home folder (HOME, else the password database's); empty
// when there is none. The configuration folder is found the same way.
QString cacheHome(const ConfigEnvironment& environment);

// Why the working folder's settings file was not obeyed: another user wrote
// it or could have, and its `Path =` names the program Play runs.
enum class SettingsFileDistrust {
    OtherOwner,               // the file belongs to another user
    LinkOfOtherOwner,         // it is a symbolic link of another user
    TargetOfOtherOwner,       // the file the link leads to belongs to another user
    OpenToOthers,             // others may write the file (or what the link leads to)
    FolderOpenToOthers,       // another user may put another file in its place
    TargetFolderOpenToOthers, // likewise in the folder of the file the link leads to
};

// Why the entry `path` may not be obeyed, judged as the working folder's
// settings file is; none when there is no such entry or it may be obeyed.
std::optional<SettingsFileDistrust> settingsFileDistrust(const QString& path);

// A short English reason, for messages.
QString describeSettingsFileDistrust(SettingsFileDistrust distrust);

// Where the settings file is read from at start-up and written back to at
// shut-down.
struct SettingsLocation {
    // Empty when there is nowhere to keep the settings: the working
    // folder's file was passed over and there is no configuration folder.
    QString filePath;
    // In the user's configuration folder, which is made when the file is
    // first written there; otherwise in the working folder.
    bool inConfigFolder = false;

    // The working folder's file when it was passed over, and why; it is
    // neither read nor written.
    struct PassedOver {
        QString filePath;
        SettingsFileDistrust reason;
    };
    std::optional<PassedOver> passedOver;
};

// The working folder's settings file when there is an entry of that name
// (portable use) that only this user could have put there: it and the file
// a link leads to belong to the user and no one else may write them, and
// their folders are the user's (or root's) and no one else may write them
// unless they are sticky, as ssh asks of its configuration. A group counts
// as someone else unless it is the user's own private group (same name, no
// other member), which a umask of 002 makes files writable by. Any kind of
// entry counts, so that a named pipe, a folder or a link that leads nowhere
// still meets the reader's and the writer's refusal instead of sending the
// settings elsewhere. Otherwise the file in "tumblemix2" of the
// configuration folder: XDG_CONFIG_HOME when it is an absolute path, else
// ".config" in the home folder. Without any usable home folder the working
// folder's file is used, unless it was passed over.
SettingsLocation settingsLocation(const ConfigEnvironment& environment);

// What start-up tells the user when the working folder's file was passed
// over; empty when it was not.
QString passedOverMessage(const SettingsLocation& location);

// Makes the folder the settings file is written into when it is missing
// (new folders get mode 0700). True when the folder is there afterwards.
bool makeSettingsFolder(const SettingsLocation& location);

} // namespace tm2
