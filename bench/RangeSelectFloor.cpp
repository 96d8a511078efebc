/*
 * Times the least work a shown list view needs to select every other row. The constructor exposes
 * and paints the view once, and each measure call clears the selection untimed, then times one
 * select call plus the event processing that paints it.
 */
#include "RangeSelectFloor.h"

#include <QCoreApplication>
#include <QItemSelection>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace tm2::bench {

RangeSelectFloor::RangeSelectFloor(const QStringList& lines, QSize size) : model_(lines) {
    view_.setUniformItemSizes(true);
    view_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_.setModel(&model_);
    view_.resize(size);
    view_.show();
    waitUntilExposed(view_);
}

Sample RangeSelectFloor::measure() {
    // Cleared and painted before the clock starts, so every sample begins from no selection.
    view_.selectionModel()->clear();
    letEventsRun();
    const int rows = model_.rowCount();
    return timedWithCpu([&] {
        QItemSelection ranges;
        ranges.reserve((rows + 1) / 2);
        for (int row = 0; row < rows; row += 2)
            ranges.append(QItemSelectionRange(model_.index(row)));
        view_.selectionModel()->select(ranges, QItemSelectionModel::Select);
        letEventsRun();
    });
}

void waitUntilExposed(QWidget& widget) {
    if (!QTest::qWaitForWindowExposed(&widget)) {
        std::fprintf(stderr, "the window was never shown\n");
        std::exit(1);
    }
    letEventsRun();
}

void letEventsRun() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace tm2::bench
