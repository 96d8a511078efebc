#pragma once

#include <QIcon>

namespace tm2 {

// The program's own icon, the picture its desktop entry shows: drawn from
// its SVG, which scales to any size, when Qt's SVG support is installed;
// else the drawn main tray picture. The windows and the main tray icon
// show it.
QIcon applicationIcon();

} // namespace tm2
