/*
 * Checks the helpers that carry a check value of 0, 1 or 2 to and from a QCheckBox.
 * canTakeCheckValue says whether a number is accepted, setCheckValue rounds it to the nearest
 * whole number with halves going to the even one, and checkValue reads the state back. The value 2
 * is the grayed, partially checked state, and only it leaves the box tristate. Refused numbers
 * leave the box as it was.
 */
#include "ui/widgets/CheckValue.h"

#include <QCheckBox>
#include <QTest>

#include <limits>

using namespace tm2;

class TestCheckValue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takesNearestWholeNumber_data();
    void takesNearestWholeNumber();
    void refusedValueLeavesBox();
    void greyedBoxLeavesTristateOnClick();
};

void TestCheckValue::takesNearestWholeNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected"); // -1: the box cannot take it

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("1") << 1.0 << 1;
    QTest::newRow("2 grayed") << 2.0 << 2;
    QTest::newRow("0.5 to even 0") << 0.5 << 0;
    QTest::newRow("1.5 to even 2") << 1.5 << 2;
    QTest::newRow("2.5 to even 2") << 2.5 << 2;
    QTest::newRow("0.51 up to 1") << 0.51 << 1;
    QTest::newRow("-0.5 to even 0") << -0.5 << 0;
    // The range 0 to 2 is judged after rounding. -0.51 rounds to -1 and 2.51 to 3, so both are
    // refused. -0.5 and 2.5 round to the even 0 and 2, so both are kept.
    QTest::newRow("-0.51 is -1") << -0.51 << -1;
    QTest::newRow("2.51 is 3") << 2.51 << -1;
    QTest::newRow("-1") << -1.0 << -1;
    QTest::newRow("3") << 3.0 << -1;
    QTest::newRow("NaN") << nan << -1;
    QTest::newRow("infinity") << inf << -1;
}

void TestCheckValue::takesNearestWholeNumber() {
    QFETCH(double, value);
    QFETCH(int, expected);

    QCOMPARE(canTakeCheckValue(value), expected >= 0);
    if (expected < 0)
        return;
    QCheckBox box;
    // Starting at 2 makes the box tristate first, so each row expecting 0 or 1 also shows that
    // setting a plain value turns tristate off again.
    setCheckValue(&box, 2); // start from the state furthest from most cases
    setCheckValue(&box, value);
    QCOMPARE(checkValue(&box), expected);
    // The 2.0 and 2.5 rows, which both end at 2, are the only rows that may leave the box
    // tristate.
    QCOMPARE(box.isTristate(), expected == 2);
}

void TestCheckValue::refusedValueLeavesBox() {
    QCheckBox box;
    setCheckValue(&box, 1);
    // 7 and -3 are both outside 0 to 2, so the box keeps the 1 set just before.
    setCheckValue(&box, 7);
    QCOMPARE(checkValue(&box), 1);
    setCheckValue(&box, -3);
    QCOMPARE(checkValue(&box), 1);
}

void TestCheckValue::greyedBoxLeavesTristateOnClick() {
    QCheckBox box(QStringLiteral("Always on top."));
    setCheckValue(&box, 2);
    QCOMPARE(box.checkState(), Qt::PartiallyChecked);

    // The user's clicks never bring the grayed state back.
    box.click();
    QCOMPARE(checkValue(&box), 1);
    box.click();
    QCOMPARE(checkValue(&box), 0);
    // If the box were still tristate, this third click from 0 would reach the grayed state.
    // Expecting 1 shows the first click from grayed turned tristate off.
    box.click();
    QCOMPARE(checkValue(&box), 1);

    // The program may gray it again.
    setCheckValue(&box, 2);
    QCOMPARE(checkValue(&box), 2);
}

QTEST_MAIN(TestCheckValue)
#include "tst_checkvalue.moc"
