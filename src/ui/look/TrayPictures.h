#pragma once

#include <QIcon>

namespace tm2 {

// The two tray icons' pictures, drawn by the program at the sizes trays
// ask for. The main window's: equaliser bars on a dark tile, as on the
// splash window; the player's: a play triangle on a blue disc.
QIcon mainTrayPicture();
QIcon playerTrayPicture();
// Frames 1 to 3 of the main icon's animation while a shuffle runs.
QIcon shuffleFramePicture(int frame);

} // namespace tm2
