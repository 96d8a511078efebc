#pragma once

namespace tm2 {

class MainWindow;

// Saves the settings file when the session ends without the main window
// closing: the connection to the display lost (Qt's X11 platform then ends
// the program at once, through exit()), and the session manager's request
// to save at logout, after which the program goes on running. Both write
// what a close would, from the window's own state (MainWindow::saveForSessionEnd).
// Once the window has closed, or is gone, neither writes again.
void saveSettingsAtSessionEnd(MainWindow& window);

} // namespace tm2
