#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace tm2 {

// The title of the player's window, by which it is looked up.
inline constexpr QLatin1String PlayerWindowTitle("WinPlay3");

// The folder of the player executable `exeName`: up to and including its
// last "/", or "/" when it has none.
QString playerFolder(const QString& exeName);

// Whether the player folder is there as a folder.
bool playerFolderExists(const QString& exeName);

// Whether `exeName` is the player that comes with the program, which is
// asked to start minimised by an option of its own.
bool isBundledPlayer(const QString& exeName);

// The arguments the player is started with to play `target` (a playlist
// or a song): `target` as one argument, after "--minimized" for the
// bundled player.
QStringList playerArguments(const QString& exeName, const QString& target);

// The start value of `EXENAME` for a program in `programFolder`: the
// bundled player beside the program when it is there (built or installed
// together), else "/winplay3.exe".
QString playerLocationBeside(const QString& programFolder);

// The start value of `EXENAME` for the running program.
QString defaultPlayerLocation();

} // namespace tm2
