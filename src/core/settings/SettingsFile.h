#pragma once

#include "core/settings/SettingsKeys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tm2 {

inline constexpr char SettingsFileName[] = "tumblemix2.ini";

// The values the settings file carries, in the order of its lines.
struct SettingsFileValues {
    QString playerPath;                                  // the player location box
    std::array<double, OptionKeys.size()> options{};     // in the order of OptionKeys
    double windowTop = 0;                                // twips
    double windowLeft = 0;                               // twips
    std::array<double, DisplaySwitchKeys.size()> show{}; // in the order of DisplaySwitchKeys
    QString lastPath;                                    // the file selector's folder
    QStringList playlistPaths; // written only when remembering the playlist
};

// The whole file: positional lines, each ended by CR LF; paths keep the
// file system's bytes.
QByteArray settingsFileText(const SettingsFileValues& values);

// Writes the file atomically: on failure the earlier file stays whole. In a
// folder that takes no new files a writable file is rewritten in place
// instead, and a failure part-way leaves what was written. A name that is a
// symbolic link is followed only as the kernel's protected-symlinks rule
// allows; one that stands for anything but a regular file is not written.
// False on any failure.
bool writeSettingsFile(const QString& fileName, const SettingsFileValues& values);

// Writes `text` as the settings file is written: the same links, the same
// atomic replacement and the same fallback. For the files kept beside it.
bool writeSettingsText(const QString& fileName, const QByteArray& text);

// The bytes of the settings file; none when it cannot be opened or is not
// a regular file (a named pipe, a folder, a device), as on a first run.
std::optional<QByteArray> readSettingsFileContents(const QString& fileName);

// What a read found. Each value line is read on its own: one that is
// missing, shorter than its key or holding an option a check box cannot
// take leaves its value unset (and marks the read `damaged`), and the lines
// after it are still read. The song paths of the last section are read
// whatever happened before.
struct SettingsFileRead {
    std::optional<QString> playerPath;
    // The options and the display switches in the order of their tables.
    std::array<std::optional<double>, OptionKeys.size()> options;
    std::optional<double> windowTop;
    std::optional<double> windowLeft;
    std::array<std::optional<double>, DisplaySwitchKeys.size()> show;
    std::optional<QString> lastPath;
    QStringList playlistPaths; // every line from line 28 on, unfiltered
    bool damaged = false;
};

SettingsFileRead parseSettingsFile(const QByteArray& contents);

// Window positions outside 0..19999 twips are ignored.
bool isUsableWindowPosition(double twips);

// A saved song path is restored when it has at least six characters and
// names a file that can be opened and is longer than 128 bytes.
bool isRestorableSongPath(const QString& path);

// The two halves of that check, for a reader that opens the song anyway:
// the path's own rule (six characters, no NUL), and what fstat found of
// the opened file.
bool hasRestorableSongName(const QString& path);
bool isRestorableSongFile(bool regularFile, qint64 size);

} // namespace tm2
