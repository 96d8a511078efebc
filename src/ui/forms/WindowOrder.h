#pragma once

class QWidget;

namespace tm2 {

// Puts `window` into the topmost band (flag -1) or takes it out (flag 0);
// like the platform call it stands for, it also shows a hidden window.
void SetWindowTopmost(QWidget* window, int flag);

} // namespace tm2
