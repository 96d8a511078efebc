#pragma once

class QApplication;

namespace tm2 {

// The program's look: a small sans-serif font close to the classic dialog
// font in width, and frames drawn as etched lines with their caption on top.
void applyAppLook(QApplication& app);

} // namespace tm2
