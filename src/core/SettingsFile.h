#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tm2 {

inline constexpr char SettingsFileName[] = "tumblemix2.ini";

// The values the settings file carries, in the order of its lines.
struct SettingsFileValues {
    QString playerPath;              // the player location box
    std::array<double, 7> options{}; // the setup check boxes 1..7
    double windowTop = 0;            // twips
    double windowLeft = 0;           // twips
    std::array<double, 5> show{};    // Show1..Show5
    QString lastPath;                // the file selector's folder
    QStringList playlistPaths;       // written only when remembering the playlist
};

// The whole file: positional lines, each ended by CR LF; paths keep the
// file system's bytes.
QByteArray settingsFileText(const SettingsFileValues& values);

// Writes the file atomically: on failure the earlier file stays whole.
bool writeSettingsFile(const QString& fileName, const SettingsFileValues& values);

// What a read found. A value line that is missing, shorter than its key or
// holding an option a check box cannot take ends the reading of values
// there (`damaged`): the values before it are kept, the rest stay unset.
// The song paths of the last section are read whatever happened before.
struct SettingsFileRead {
    std::optional<QString> playerPath;
    std::array<std::optional<double>, 7> options;
    std::optional<double> windowTop;
    std::optional<double> windowLeft;
    std::array<std::optional<double>, 5> show;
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

} // namespace tm2
