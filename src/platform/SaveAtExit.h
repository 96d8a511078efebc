#pragma once

#include <functional>

namespace tm2 {

// Qt's X11 platform ends the program with exit() when the connection to the
// display breaks (the X server gone at logout, or crashed): no window
// closes and main() never returns. exit() still runs the handlers given to
// atexit(), so the settings can be saved there from the program's own
// state.
//
// Arms `save` to run once if the process ends through exit() while it is
// armed; arming again replaces it. `save` runs on the thread that called
// exit() and must touch no window and make no X call.
void saveAtExit(std::function<void()> save);

// Disarms it: the program has saved the ordinary way, or what `save` reads
// is going away.
void cancelSaveAtExit();

} // namespace tm2
