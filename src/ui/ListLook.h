#pragma once

class QWidget;

namespace tm2 {

// The look of the drive, folder and file lists and text boxes: black text
// on a white background, whatever the surrounding window's colours.
void giveListLook(QWidget* widget);

} // namespace tm2
