/*
 * Qt Test cases that pin how playlist lines are numbered. numberPrefix builds the prefix for one
 * number within a row count, and renumberedLine puts that prefix in place of the one a line
 * already has. RefreshCount rewrites every row of a table in list order. The helpers build tables
 * with unpadded prefixes, so each case shows what RefreshCount adds or takes away.
 */
#include "playlist/Numbering.h"

#include <QTest>

using namespace tm2;
using namespace Qt::StringLiterals;

namespace {

// A table of `rows` rows whose lines carry plain prefixes, as built.
PlaylistTable numberedTable(int rows) {
    PlaylistTable table;
    // Numbers run from 1, so row i carries " i. Song i" with no padding whatever the count. The
    // song text repeats the number, so a test can still tell which song sits in a row after
    // reordering.
    for (int i = 1; i <= rows; ++i) {
        PlaylistRow row;
        row.line = u" %1. Song %1"_s.arg(i);
        table.append(row);
    }
    return table;
}

// Blanks in front of the row number of a line.
qsizetype blanksBeforeNumber(const QString& line) {
    qsizetype blanks = 0;
    // The size check stops the count at the end of the string, so a line made only of blanks
    // returns its whole length.
    while (blanks < line.size() && line.at(blanks) == u' ')
        ++blanks;
    return blanks;
}

} // namespace

class TestNumbering : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberPrefix_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("prefix");

        // Going by these rows, a prefix is one blank, the number and ". ". It gets two more blanks
        // when the number has one digit and the total is at least ten, and two more again when the
        // number has at most two digits and the total is at least a hundred. The thousands place
        // adds nothing, so 5 of 1500 gets the same five blanks as 1 of 100.
        QTest::newRow("1 of 1") << 1 << 1 << u" 1. "_s;
        QTest::newRow("9 of 9") << 9 << 9 << u" 9. "_s;
        QTest::newRow("1 of 10") << 1 << 10 << u"   1. "_s;
        QTest::newRow("9 of 99") << 9 << 99 << u"   9. "_s;
        QTest::newRow("10 of 10") << 10 << 10 << u" 10. "_s;
        QTest::newRow("1 of 100 gets four, not six") << 1 << 100 << u"     1. "_s;
        QTest::newRow("10 of 100") << 10 << 100 << u"   10. "_s;
        QTest::newRow("99 of 150") << 99 << 150 << u"   99. "_s;
        QTest::newRow("100 of 150") << 100 << 150 << u" 100. "_s;
        QTest::newRow("5 of 1500") << 5 << 1500 << u"     5. "_s;
        QTest::newRow("1000 of 1500 gets none") << 1000 << 1500 << u" 1000. "_s;
    }
    void numberPrefix() {
        QFETCH(int, number);
        QFETCH(int, rows);
        QFETCH(QString, prefix);
        QCOMPARE(tm2::numberPrefix(number, rows), prefix);
    }

    void renumberedLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("renumbered");

        QTest::newRow("plain to padded")
            << u" 1. Song ( 03:07 )"_s << 1 << 10 << u"   1. Song ( 03:07 )"_s;
        QTest::newRow("padded to plain") << u"     5. Song"_s << 3 << 3 << u" 3. Song"_s;
        // Only the text up to the first ". " is replaced, so the full stops inside the title stay
        // as they are.
        QTest::newRow("only the first full stop ends the prefix")
            << u"   7. Mr. Jones -by- A.B.C. "_s << 12 << 12 << u" 12. Mr. Jones -by- A.B.C. "_s;
        QTest::newRow("line of a prefix alone") << u" 4. "_s << 2 << 2 << u" 2. "_s;
    }
    void renumberedLine() {
        QFETCH(QString, line);
        QFETCH(int, number);
        QFETCH(int, rows);
        QFETCH(QString, renumbered);
        QCOMPARE(tm2::renumberedLine(line, number, rows), renumbered);
    }

    void tenRowsAlignOneDigitNumbers() {
        PlaylistTable table = numberedTable(10);
        // Ten rows give every one-digit number two extra blanks, so it lines up under " 10.".
        RefreshCount(table);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(table.at(i).line, u"   %1. Song %1"_s.arg(i + 1));
        QCOMPARE(table.at(9).line, u" 10. Song 10"_s);
    }

    void removingTheTenthRowDropsThePadding() {
        PlaylistTable table = numberedTable(10);
        RefreshCount(table);
        // Removing row 9 leaves nine rows, all with one digit. The second pass must strip the
        // padding the first pass added, not keep it.
        table.remove(9);
        RefreshCount(table);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(table.at(i).line, u" %1. Song %1"_s.arg(i + 1));
    }

    void hundredFiftyRows() {
        PlaylistTable table = numberedTable(150);
        RefreshCount(table);
        // Rows 5, 50 and 150 of 150 take five, three and one blanks: two for each digit short of
        // three, plus the leading one.
        QCOMPARE(blanksBeforeNumber(table.at(4).line), 5);
        QCOMPARE(blanksBeforeNumber(table.at(49).line), 3);
        QCOMPARE(blanksBeforeNumber(table.at(149).line), 1);
        QCOMPARE(table.at(4).line, u"     5. Song 5"_s);
        QCOMPARE(table.at(49).line, u"   50. Song 50"_s);
        QCOMPARE(table.at(149).line, u" 150. Song 150"_s);
    }

    void numbersFollowTheListOrder() {
        PlaylistTable table = numberedTable(3);
        // Swapping before renumbering shows that the number comes from the position and not from
        // the old prefix. The song texts keep their own numbers.
        table.swapRows(0, 2);
        RefreshCount(table);
        QCOMPARE(table.at(0).line, u" 1. Song 3"_s);
        QCOMPARE(table.at(1).line, u" 2. Song 2"_s);
        QCOMPARE(table.at(2).line, u" 3. Song 1"_s);
    }

    void emptyTableStaysEmpty() {
        PlaylistTable table;
        RefreshCount(table);
        QCOMPARE(table.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
