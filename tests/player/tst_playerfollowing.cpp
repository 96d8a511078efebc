/*
 * Tests how PlayerControl follows the player's window through FakePlayerWindows, FakeLauncher and
 * two FakeTrayIcon fakes, each of which records the calls it gets. The TrayForm tests check when a
 * tray icon is added, modified or removed, and which icon messages reach the form's callback. The
 * tick table sets a window, the PlayerIcon setting, tray availability and the last seen state,
 * runs followPlayerWindow once, and checks the new state, the window and the player icon's calls.
 * The later tests chain launchPlayer, RestorePlayer, ClosePlayer and shutDownPlayerControl with
 * ticks, so they also check the order in which these steps take effect.
 */
#include "player/PlayerControl.h"
#include "support/FakeLauncher.h"
#include "support/FakePlayerWindows.h"
#include "support/FakeTrayIcon.h"

#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

using Window = FakePlayerWindows::Window;

// The desktop as the tick sees it: the player's window, the two icons and
// the state variables.
struct Desktop {
    AppState state;
    FakePlayerWindows windows;
    FakeLauncher launcher;
    FakeTrayIcon mainIcon;
    FakeTrayIcon playerIcon;
    // PlayerControl is built from references to the fakes, so it has to be declared after them;
    // members are constructed in declaration order.
    PlayerControl player{windows, launcher, mainIcon, playerIcon};

    // Puts the player's icon up and then forgets that add call, so a test sees only the calls made
    // by the step under test.
    void playerIconUp() {
        player.Winplay3Icon.setIconInTray(true);
        playerIcon.calls.clear();
    }
    // "none", "hidden" or the placement the window shows in.
    QString window() const {
        if (!windows.window)
            return u"none"_s;
        if (windows.window->hidden)
            return u"hidden"_s;
        switch (windows.window->state) {
        case WindowPlacement::Normal:
            return u"normal"_s;
        case WindowPlacement::Minimised:
            return u"minimised"_s;
        case WindowPlacement::Maximised:
            return u"maximised"_s;
        case WindowPlacement::NoWindow:
            break;
        }
        // Reached only for the NoWindow placement, which breaks out of the switch.
        return u"?"_s;
    }
};

// Builds the fake player window for a table row or a test; it is shown unless hidden is set.
std::optional<Window> playerWindow(WindowPlacement placement, bool hidden = false) {
    return Window{u"WinPlay3"_s, placement, hidden};
}

} // namespace

class TestPlayerFollowing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adding an icon that is already in gives a modify, and removing one that is out does nothing.
    // The 70-character caption reaches the icon cut to 63 characters.
    void iconGoesIntoTheTrayOnceAndOutOnlyWhenIn() {
        FakeTrayIcon icon;
        {
            TrayForm form(icon);
            form.setCaption(u"Orvanel Tumblemix 2.00 - Beta 5"_s);
            form.setIconInTray(false);
            QVERIFY(!form.iconInTray);
            form.setIconInTray(true);
            QVERIFY(form.iconInTray);
            form.setIconInTray(true);
            form.setIconInTray(true);
            form.setIconInTray(false);
            form.setIconInTray(false);
            QVERIFY(!form.iconInTray);
            form.setCaption(QString(70, u'x'));
            form.setIconInTray(true);
        }
        // Unloading the form takes its icon out.
        QCOMPARE(icon.calls, (QStringList{u"add|Orvanel Tumblemix 2.00 - Beta 5"_s,
                                          u"modify|Orvanel Tumblemix 2.00 - Beta 5"_s,
                                          u"modify|Orvanel Tumblemix 2.00 - Beta 5"_s, u"remove"_s,
                                          u"add|"_s + QString(63, u'x'), u"remove"_s}));
    }

    void onlyButtonMessagesReachTheOwner() {
        FakeTrayIcon icon;
        TrayForm form(icon);
        QList<int> received;
        QVERIFY(icon.send(513)); // no owner yet: nothing happens
        form.SetCallback([&received](int message) { received.append(message); });
        // Sends 511 to 520. Only 513 to 518 come through, and send reports true for every message,
        // whether it is delivered or not.
        for (int message = 511; message <= 520; ++message)
            QVERIFY(icon.send(message));
        QCOMPARE(received, (QList<int>{513, 514, 515, 516, 517, 518}));
    }

    // A callback that pops up a menu lets messages in while it runs; they
    // are dropped, and the form takes messages again when it returns.
    void messagesDuringACallbackAreDropped() {
        FakeTrayIcon icon;
        TrayForm form(icon);
        QList<int> received;
        // The nested 513 is sent while 516 is still being handled, so it never reaches the list.
        // The later 515 does, which shows the form takes messages again once the callback returns.
        form.SetCallback([&](int message) {
            received.append(message);
            if (message == 516)
                icon.send(513);
        });
        icon.send(516);
        icon.send(515);
        QCOMPARE(received, (QList<int>{516, 515}));
    }

    void tick_data() {
        QTest::addColumn<std::optional<Window>>("window");
        QTest::addColumn<double>("playerIcon");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<PlayerWindowState>("stateBefore");
        QTest::addColumn<bool>("iconUp");
        QTest::addColumn<PlayerWindowState>("stateAfter");
        QTest::addColumn<QString>("windowAfter");
        QTest::addColumn<QStringList>("iconCalls");

        // The icon's caption is never set in these tests, so its add and modify calls carry an
        // empty caption.
        const auto none = std::optional<Window>();
        const auto normal = playerWindow(WindowPlacement::Normal);
        const auto minimised = playerWindow(WindowPlacement::Minimised);
        const auto maximised = playerWindow(WindowPlacement::Maximised);
        const auto hidden = playerWindow(WindowPlacement::Minimised, true);
        const auto seenNormal = PlayerWindowState::Normal;
        const auto seenMinimised = PlayerWindowState::Minimised;
        const auto seenNone = PlayerWindowState::NoWindow;
        const QStringList nothing;
        const QStringList add{u"add|"_s}, modify{u"modify|"_s}, remove{u"remove"_s};
        // "player ended": no window is found, so the state becomes NoWindow and the icon that was
        // up is removed.
        QTest::newRow("player ended")
            << none << 1.0 << true << seenMinimised << true << seenNone << u"none"_s << remove;
        QTest::newRow("no player, no icon")
            << none << 1.0 << true << seenMinimised << false << seenNone << u"none"_s << nothing;
        QTest::newRow("shown normally") << normal << 1.0 << true << seenMinimised << true
                                        << seenNormal << u"normal"_s << remove;
        // A window newly seen minimised, with the icon setting at 1 and a tray, is hidden and gets
        // an added icon. When the window was already seen minimised and the icon is up, only a
        // modify is sent.
        QTest::newRow("minimised by the user") << minimised << 1.0 << true << seenNormal << false
                                               << seenMinimised << u"hidden"_s << add;
        QTest::newRow("hidden behind its icon") << hidden << 1.0 << true << seenMinimised << true
                                                << seenMinimised << u"hidden"_s << modify;
        QTest::newRow("maximised, seen normal") << maximised << 1.0 << true << seenNormal << true
                                                << seenNormal << u"maximised"_s << remove;
        // A maximised window counts as minimised when the last state was Minimised, so it is put
        // away. When the last state was Normal or NoWindow it stays maximised and its icon is
        // removed.
        QTest::newRow("maximised, seen minimised") << maximised << 1.0 << true << seenMinimised
                                                   << false << seenMinimised << u"hidden"_s << add;
        QTest::newRow("maximised, no window seen")
            << maximised << 1.0 << true << seenNone << true << seenNone << u"maximised"_s << remove;
        // Only the value 1 turns the icon on. With 0 or 2, a hidden window is shown minimised
        // again and the icon gets no calls.
        QTest::newRow("icon off: a hidden player comes back minimised")
            << hidden << 0.0 << true << seenMinimised << true << seenMinimised << u"minimised"_s
            << nothing;
        QTest::newRow("icon 2 counts as off") << minimised << 2.0 << true << seenNormal << false
                                              << seenMinimised << u"minimised"_s << nothing;
        // When the tray is not available the window is never hidden and no icon call is made.
        QTest::newRow("no tray: never hidden") << minimised << 1.0 << false << seenNormal << false
                                               << seenMinimised << u"minimised"_s << nothing;
        QTest::newRow("no tray, no player")
            << none << 1.0 << false << seenNormal << false << seenNone << u"none"_s << nothing;
    }
    void tick() {
        QFETCH(std::optional<Window>, window);
        QFETCH(double, playerIcon);
        QFETCH(bool, tray);
        QFETCH(PlayerWindowState, stateBefore);
        QFETCH(bool, iconUp);
        QFETCH(PlayerWindowState, stateAfter);
        QFETCH(QString, windowAfter);
        QFETCH(QStringList, iconCalls);
        Desktop d;
        d.windows.window = window;
        d.state.settings.PlayerIcon = playerIcon;
        d.playerIcon.available = tray;
        d.state.playerWindow = stateBefore;
        // The icon is put up before the tick, so rows that start with the icon in can expect
        // modify or remove rather than add.
        if (iconUp)
            d.playerIconUp();

        followPlayerWindow(d.state, d.player);

        QCOMPARE(d.state.playerWindow, stateAfter);
        QCOMPARE(d.window(), windowAfter);
        QCOMPARE(d.playerIcon.calls, iconCalls);
        // Following the player never touches the main icon.
        QVERIFY(d.mainIcon.calls.isEmpty());
    }

    // A player that was not asked to start minimised is put away behind its
    // icon by the first tick that finds its window, and only then.
    void newPlayerIsPutAwayWhenFound() {
        Desktop d;
        d.state.settings.EXENAME = u"/usr/bin/mpg123-player"_s;
        // The launcher records the executable followed by the playlist path as one start.
        QVERIFY(launchPlayer(d.player, d.state.settings, u"/tmp/templist.m3u"_s));
        QCOMPARE(d.launcher.starts,
                 (QList<QStringList>{{u"/usr/bin/mpg123-player"_s, u"/tmp/templist.m3u"_s}}));
        // The first tick finds no window yet, so nothing is put away and the state stays NoWindow.
        followPlayerWindow(d.state, d.player); // not up yet
        QCOMPARE(d.state.playerWindow, PlayerWindowState::NoWindow);

        d.windows.window = playerWindow(WindowPlacement::Normal);
        // This is the first tick that finds the window: it is put away even though it shows
        // normal, and it is recorded as Minimised.
        followPlayerWindow(d.state, d.player);
        QCOMPARE(d.window(), u"hidden"_s);
        QCOMPARE(d.state.playerWindow, PlayerWindowState::Minimised);
        QCOMPARE(d.playerIcon.calls, QStringList{u"add|"_s});

        // Restored by the user, it stays in view.
        RestorePlayer(d.state, d.player);
        // After RestorePlayer the tick sees a normal window, so the icon is removed and the window
        // stays in view.
        followPlayerWindow(d.state, d.player);
        QCOMPARE(d.window(), u"normal"_s);
        QCOMPARE(d.playerIcon.calls, (QStringList{u"add|"_s, u"remove"_s}));
    }

    void newPlayerStaysInViewWithoutIcon() {
        Desktop d;
        d.state.settings.EXENAME = u"/usr/bin/other"_s;
        // With the icon setting at 0, launching does not mark the player to be put away, so the
        // found window stays normal.
        d.state.settings.PlayerIcon = 0;
        QVERIFY(launchPlayer(d.player, d.state.settings, u"/tmp/templist.m3u"_s));
        d.windows.window = playerWindow(WindowPlacement::Normal);
        followPlayerWindow(d.state, d.player);
        QCOMPARE(d.window(), u"normal"_s);
        QCOMPARE(d.state.playerWindow, PlayerWindowState::Normal);
        QVERIFY(!d.player.putAwayWhenFound);
    }

    void failedLaunchPutsNothingAway() {
        Desktop d;
        d.launcher.fails = true;
        // A launch the launcher refuses returns false and leaves putAwayWhenFound unset.
        QVERIFY(!launchPlayer(d.player, d.state.settings, u"/tmp/templist.m3u"_s));
        QVERIFY(!d.player.putAwayWhenFound);
    }

    void restorePlayer_data() {
        QTest::addColumn<bool>("running");
        QTest::newRow("player running") << true;
        QTest::newRow("no player") << false;
    }
    void restorePlayer() {
        QFETCH(bool, running);
        Desktop d;
        if (running)
            d.windows.window = playerWindow(WindowPlacement::Minimised, true);
        // The icon starts up in both rows, so the test can see when it is removed.
        d.playerIconUp();
        d.state.playerWindow = PlayerWindowState::Minimised;

        RestorePlayer(d.state, d.player);

        QCOMPARE(d.state.playerWindow, PlayerWindowState::Normal);
        QCOMPARE(d.window(), running ? u"normal"_s : u"none"_s);
        // A found window's icon goes at the next tick.
        QCOMPARE(d.playerIcon.calls, running ? QStringList{} : QStringList{u"remove"_s});
        // The tick removes the icon for the running player. With no player the list still holds
        // only the earlier remove, and the state drops to NoWindow.
        followPlayerWindow(d.state, d.player);
        QCOMPARE(d.playerIcon.calls, QStringList{u"remove"_s});
        QCOMPARE(d.state.playerWindow,
                 running ? PlayerWindowState::Normal : PlayerWindowState::NoWindow);
    }

    // Uses the same running and not-running rows as restorePlayer.
    void closePlayer_data() { restorePlayer_data(); }
    void closePlayer() {
        QFETCH(bool, running);
        Desktop d;
        if (running)
            d.windows.window = playerWindow(WindowPlacement::Minimised, true);
        d.playerIconUp();

        // Closing clears the window either way, but a close call is recorded only when a window
        // existed. The icon is removed in both cases.
        ClosePlayer(d.player);

        QVERIFY(!d.windows.window);
        QCOMPARE(d.windows.calls.contains(u"close|window"_s), running);
        QCOMPARE(d.playerIcon.calls, QStringList{u"remove"_s});
    }

    // Shut-down takes the main icon out, gives a hidden player back in its
    // normal state and takes the player's icon out.
    void shutDownGivesThePlayerBack() {
        Desktop d;
        d.windows.window = playerWindow(WindowPlacement::Minimised, true);
        // Puts the main icon up as well, then clears its calls, so that the remove sent by
        // shutdown is the only call left to check.
        d.player.frmTrayIcon.setIconInTray(true);
        d.playerIconUp();
        d.mainIcon.calls.clear();

        // Shutdown shows the hidden player again in its normal state and takes both icons out of
        // the tray.
        shutDownPlayerControl(d.player);

        QCOMPARE(d.window(), u"normal"_s);
        QCOMPARE(d.mainIcon.calls, QStringList{u"remove"_s});
        QCOMPARE(d.playerIcon.calls, QStringList{u"remove"_s});
        QVERIFY(!d.player.frmTrayIcon.iconInTray);
        QVERIFY(!d.player.Winplay3Icon.iconInTray);
    }
};

// Runs the tests with a QCoreApplication and no GUI application; the fakes stand in for the
// windows and the tray.
QTEST_GUILESS_MAIN(TestPlayerFollowing)
#include "tst_playerfollowing.moc"
