#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace tm2 {

// The title of the player's window, by which it is looked up.
inline constexpr QLatin1String PlayerWindowTitle("WinPlay3");
// The hand-over playlist every play command writes into the player folder.
inline constexpr QLatin1String HandOverListName("templist.m3u");

// The folder of the player executable `exeName`: up to and including its
// last "/", or "/" when it has none.
QString playerFolder(const QString& exeName);

// The short form of the player folder; empty when the folder does not exist.
QString shortPlayerFolder(const QString& exeName);

// Whether `exeName` is the player that comes with the program, which is
// asked to start minimised by an option of its own.
bool isBundledPlayer(const QString& exeName);

// The arguments the player is started with to play `target` (a playlist
// or a song): `target` as one argument, after "--minimized" for the
// bundled player.
QStringList playerArguments(const QString& exeName, const QString& target);

// The bundled player beside the running program's executable, when it is
// there; else the empty text.
QString bundledPlayerLocation();

// The start value of `EXENAME`: the bundled player when it is there,
// else "/winplay3.exe".
QString defaultPlayerLocation();

} // namespace tm2
