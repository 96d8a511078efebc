#include "ui/Form1.h"

namespace tm2 {

void Form1::wirePlaylistCommands() {}

} // namespace tm2
