#pragma once

#include <QString>

namespace tm2 {

// The version as the user sees it: in the main window's title and in the
// answer to --version.
inline QString programVersion() {
    return QStringLiteral("2.00 - Beta 5");
}

// The main window's title; the player's tray icon and other programs
// looking for the window go by it.
inline QString mainWindowTitle() {
    return QStringLiteral("Orvanel Tumblemix ") + programVersion();
}

} // namespace tm2
