#pragma once

class QWidget;

namespace tm2 {

// Puts `window` into the topmost band (flag -1) or takes it out (flag 0);
// like the platform call it stands for, it also shows a hidden window as it
// was: one that hideMinimised put away comes back minimised.
void SetWindowTopmost(QWidget* window, int flag);

// Hides a minimised window (the main window behind its tray icon) and
// remembers that it was minimised.
void hideMinimised(QWidget* window);

// Shows `window` in its normal state, minimised or hidden before.
void showNormalAgain(QWidget* window);

} // namespace tm2
