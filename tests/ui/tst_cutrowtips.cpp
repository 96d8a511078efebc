#include "ui/widgets/CutRowTips.h"
#include "ui/widgets/SongListView.h"

#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeWidget>

using namespace tm2;
using namespace Qt::StringLiterals;

namespace {

// The text a tooltip shows: it is read as rich text when it might be.
QString shownText(const QString& tip) {
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// The text the view shows as the tooltip over `row`: empty for none.
QString tipOver(QAbstractItemView& view, const QModelIndex& row) {
    QToolTip::hideText();
    const QPoint at = view.visualRect(row).center();
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    return QToolTip::isVisible() ? shownText(QToolTip::text()) : QString();
}

// Markup that must show as written, and a byte of a non-UTF-8 file name.
const QString MarkedUpLine = u"<b>02</b> - A song whose title goes on and on, well past the edge "
                             u"of the list.mp3"_s;
const QString LongLine = u"03 - Another song whose title goes on and on, well past the edge "
                         u"of the list, caf"_s +
                         QChar(0xDCE9) + u".mp3"_s;

} // namespace

class CutRowTipsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QToolTip::hideText(); }

    // The song lists size every row like the first, so a row longer than
    // the first is elided even when the first is short; a first row longer
    // than the list runs past its edge instead.
    void songListRowsThatAreCutShowTheirWholeLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short row") << QStringList{u"Short"_s, LongLine} << 0 << false;
        QTest::newRow("elided after a short first row")
            << QStringList{u"Short"_s, LongLine} << 1 << true;
        QTest::newRow("markup shown as written")
            << QStringList{u"Short"_s, MarkedUpLine} << 1 << true;
        QTest::newRow("first row past the edge") << QStringList{LongLine, u"Short"_s} << 0 << true;
    }
    void songListRowsThatAreCutShowTheirWholeLine() {
        QFETCH(QStringList, lines);
        QFETCH(int, row);
        QFETCH(bool, cut);
        SongListView list;
        list.resize(200, 120);
        list.setLines(lines);
        showCutRowsInToolTips(&list);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        const QModelIndex index = list.model()->index(row, 0);
        QCOMPARE(tipOver(list, index), cut ? lines[row] : QString());
    }

    // A wide list shows the long line whole: no tooltip.
    void aListWideEnoughShowsNoTip() {
        SongListView list;
        list.setLines({LongLine});
        list.resize(list.fontMetrics().horizontalAdvance(LongLine) + 60, 120);
        showCutRowsInToolTips(&list);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(tipOver(list, list.model()->index(0, 0)), QString());
    }

    // In a tree the indentation and the icon take room from the text.
    void treeRowsCountTheirIndentation() {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        tree.resize(220, 160);
        const QString name = u"A rather long folder name"_s;
        auto* top = new QTreeWidgetItem(&tree, QStringList{name});
        auto* deep = top;
        for (int level = 0; level < 6; ++level)
            deep = new QTreeWidgetItem(deep, QStringList{name});
        tree.expandAll();
        showCutRowsInToolTips(&tree);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));

        QCOMPARE(tipOver(tree, tree.indexFromItem(top)), QString());
        QCOMPARE(tipOver(tree, tree.indexFromItem(deep)), name);
    }
};

QTEST_MAIN(CutRowTipsTest)
#include "tst_cutrowtips.moc"
