#pragma once

class QListView;

namespace tm2 {

// Lets every row of `list` break at word boundaries onto as many lines as
// it needs within the list's width, so that no row is cut short. The list
// then scrolls up and down only, and its scroll bar stays.
void wrapRowsToWidth(QListView* list);

} // namespace tm2
