#pragma once

#include "Timing.h"

#include <QListView>
#include <QSize>
#include <QStringList>
#include <QStringListModel>

namespace tm2::bench {

// The floor of "!" on a list: a shown list view with uniform item sizes, of
// the size of the list it stands for, holding the same lines. One sample
// selects every other row, as that many ranges of one QItemSelection in
// one select call, starting from no selection, and lets the events run so
// the rows are painted: the work a list cannot do without.
class RangeSelectFloor {
public:
    RangeSelectFloor(const QStringList& lines, QSize size);

    Sample measure();

private:
    QStringListModel model_;
    QListView view_;
};

// Shows nothing itself: waits until `widget`'s window is on the screen and
// its first paint has run, so a timed paint is an ordinary one.
void waitUntilExposed(QWidget& widget);

// Runs the events a command left behind, its paints among them.
void letEventsRun();

} // namespace tm2::bench
