/*
 * Checks that SongListView repaints its rows after setListSelection replaces the selection, and
 * that it respects paints held off by its parent window. PaintCounter watches the viewport for
 * paint events, rows builds a ListSelection with one flag per line, and selectedRows reads the
 * selection back sorted.
 */
#include "ui/widgets/SongListView.h"

#include <QItemSelectionModel>
#include <QTest>

using namespace tm2;

namespace {

// Counts the paints of a list's rows.
class PaintCounter : public QObject {
public:
    // Tests create the counter after the window is exposed, so the paints from first showing are
    // not counted.
    explicit PaintCounter(QWidget* viewport) { viewport->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets each paint go on to the viewport; the filter only counts.
        return false;
    }
};

QStringList numberedLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(i));
    return lines;
}

// Every row is false except those listed, and each listed row must be below count.
ListSelection rows(int count, std::initializer_list<int> selected) {
    ListSelection selection;
    selection.selected.assign(static_cast<size_t>(count), false);
    for (const int row : selected)
        selection.selected[static_cast<size_t>(row)] = true;
    return selection;
}

// Sorted because selectedIndexes gives no fixed order.
QList<int> selectedRows(const SongListView& list) {
    QList<int> result;
    for (const QModelIndex& index : list.selectionModel()->selectedIndexes())
        result.append(index.row());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

class SongListViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A selection replacing another is painted, and the list goes on
    // painting what follows.
    void aNewSelectionIsPainted() {
        SongListView list;
        list.setLines(numberedLines(100));
        list.setListSelection(rows(100, {1, 3, 5}));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        PaintCounter counter(list.viewport());

        list.setListSelection(rows(100, {0, 2, 4, 6}));
        QCOMPARE(selectedRows(list), (QList<int>{0, 2, 4, 6}));
        // Updates must be on after the replacement, or the new selection would never be painted.
        QVERIFY(list.updatesEnabled());
        QTRY_VERIFY(counter.paints > 0);

        const int before = counter.paints;
        // A later single-row select must paint too, showing the list did not stop painting after
        // the swap.
        list.selectionModel()->select(list.model()->index(9, 0), QItemSelectionModel::Select);
        QTRY_VERIFY(counter.paints > before);
    }

    // A list inside a window that holds its paints keeps them held until the
    // window lets them go, and paints then.
    void paintsHeldByTheWindowStayHeld() {
        QWidget window;
        auto* list = new SongListView(&window);
        list->setLines(numberedLines(20));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PaintCounter counter(list->viewport());

        // Turning off updates on the window turns them off on its child list too, and the list
        // must not turn them back on by itself.
        window.setUpdatesEnabled(false);
        list->setListSelection(rows(20, {0, 2}));
        QCOMPARE(selectedRows(*list), (QList<int>{0, 2}));
        QVERIFY(!list->updatesEnabled());

        window.setUpdatesEnabled(true);
        QVERIFY(list->updatesEnabled());
        QTRY_VERIFY(counter.paints > 0);
    }
};

QTEST_MAIN(SongListViewTest)
#include "tst_songlistview.moc"
