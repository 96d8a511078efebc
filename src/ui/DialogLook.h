#pragma once

class QWidget;

namespace tm2 {

// The dialogs' light grey background (RGB C0C0C0).
void giveGreyBackground(QWidget* widget);

} // namespace tm2
