#pragma once

class QAbstractItemView;

namespace tm2 {

// Gives the rows of `view` that it cannot show whole (their text elided or
// running past the view's edge) a tooltip with their whole text. Rows
// shown whole get none; a row with a tooltip of its own keeps it.
void showCutRowsInToolTips(QAbstractItemView* view);

} // namespace tm2
