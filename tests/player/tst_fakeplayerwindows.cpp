/*
 * Checks that FakePlayerWindows keeps the real window control's rules. Titles match whole but
 * regardless of case, a hidden window reads as minimised, showing it brings back its earlier
 * state, restore makes it Normal and close removes it. Every call is logged as "name|argument",
 * even calls that change nothing.
 */
#include "support/FakePlayerWindows.h"

#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

// The fake stands in for the desktop in the player's tests, so it has to
// keep the rules the real window control keeps.
class TestFakePlayerWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheWindowRules() {
        FakePlayerWindows desktop;
        // With no window set, find gives 0, placement gives NoWindow and restore makes no window.
        QCOMPARE(desktop.find(u"WinPlay3"_s), WindowHandle{0});
        QCOMPARE(desktop.placement(0), WindowPlacement::NoWindow);
        desktop.restore(0);
        QVERIFY(!desktop.window);

        desktop.window = FakePlayerWindows::Window{u"WinPlay3"_s, WindowPlacement::Minimised};
        // A prefix of the title is not a match.
        QCOMPARE(desktop.find(u"winplay"_s), WindowHandle{0});
        const WindowHandle player = desktop.find(u"Winplay3"_s);
        QVERIFY(player != 0);

        // Hidden reads as minimised; shown again, it is as it was.
        desktop.window->state = WindowPlacement::Maximised;
        desktop.hide(player);
        QCOMPARE(desktop.placement(player), WindowPlacement::Minimised);
        desktop.show(player);
        QCOMPARE(desktop.placement(player), WindowPlacement::Maximised);
        desktop.hide(player);
        desktop.restore(player);
        QCOMPARE(desktop.placement(player), WindowPlacement::Normal);

        desktop.close(player);
        QCOMPARE(desktop.placement(player), WindowPlacement::NoWindow);
        QCOMPARE(desktop.find(u"WinPlay3"_s), WindowHandle{0});
        // Handle 0 is logged as "0", and the window's own handle as "window".
        QCOMPARE(desktop.calls,
                 (QStringList{u"find|WinPlay3"_s, u"placement|0"_s, u"restore|0"_s,
                              u"find|winplay"_s, u"find|Winplay3"_s, u"hide|window"_s,
                              u"placement|window"_s, u"show|window"_s, u"placement|window"_s,
                              u"hide|window"_s, u"restore|window"_s, u"placement|window"_s,
                              u"close|window"_s, u"placement|window"_s, u"find|WinPlay3"_s}));
    }
};

QTEST_GUILESS_MAIN(TestFakePlayerWindows)
#include "tst_fakeplayerwindows.moc"
