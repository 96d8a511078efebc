// The bundled player followed over the session bus, as on Wayland where its
// window cannot be seen: the built player on a bus daemon of the test's own,
// no display. What the seam sent is read from dbus-monitor on that bus.

#include "platform/MprisPlayerWindows.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>

using namespace tm2;
using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 30000;
const QString busName = u"org.mpris.MediaPlayer2.winplay3"_s;

} // namespace

class MprisPlayerWindowsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QProcess bus_;
    QProcess monitor_;
    QString busAddress_;
    std::unique_ptr<QDBusConnection> connection_;
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QProcess> player_;
    QByteArray monitored_;
    bool followed_ = true;

    std::unique_ptr<MprisPlayerWindows> makeWindows() {
        return std::make_unique<MprisPlayerWindows>(*connection_, [this] { return followed_; });
    }

    // The built player on the test's bus with a socket folder of its own,
    // silent, without a display; true once its name is on the bus.
    bool startPlayer() {
        runtime_ = std::make_unique<QTemporaryDir>();
        ::chmod(QFile::encodeName(runtime_->path()).constData(), 0700);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress_);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime_->path());
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"WINPLAY3_OUTPUT"_s, u"null"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        // libdbus keeps a buffer to the end on purpose.
        env.insert(u"LSAN_OPTIONS"_s, u"suppressions="_s + dir_.filePath(u"lsan.supp"_s));
        player_ = std::make_unique<QProcess>();
        player_->setProcessEnvironment(env);
        player_->start(QStringLiteral(WINPLAY3_EXECUTABLE), {u"--minimized"_s});
        return player_->waitForStarted() &&
               QTest::qWaitFor([this] { return !playerOwner().isEmpty(); }, waitMs);
    }

    QString playerOwner() const { return connection_->interface()->serviceOwner(busName).value(); }

    // The root interface's calls (member names) the monitor saw sent to
    // `owner`; a unique name is never given twice on one bus.
    QStringList callsSeenTo(const QString& owner) {
        monitored_ += monitor_.readAllStandardOutput();
        QStringList calls;
        for (const QByteArray& line : monitored_.split('\n')) {
            if (!line.startsWith("method call") ||
                !line.contains("interface=org.mpris.MediaPlayer2;") ||
                !line.contains("destination=" + owner.toUtf8() + ' '))
                continue;
            calls.append(QString::fromUtf8(line.mid(line.indexOf("member=") + 7)).trimmed());
        }
        return calls;
    }

    // Time for a call that should not have been made to reach the monitor:
    // a round trip to the bus daemon on the seam's connection, which the
    // daemon answers after routing what was sent before it.
    void settle() {
        connection_->interface()->serviceOwner(u"org.freedesktop.DBus"_s);
        QTest::qWait(300);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QFile supp(dir_.filePath(u"lsan.supp"_s));
        QVERIFY(supp.open(QIODevice::WriteOnly));
        supp.write("leak:libdbus-1.so\n");
        supp.close();
        bus_.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        QVERIFY2(bus_.waitForStarted(), "dbus-daemon must be installed");
        QTRY_VERIFY_WITH_TIMEOUT(bus_.canReadLine(), waitMs);
        busAddress_ = QString::fromUtf8(bus_.readLine()).trimmed();
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(busAddress_, u"follow-test"_s));
        QVERIFY(connection_->isConnected());
        monitor_.start(u"dbus-monitor"_s,
                       {u"--address"_s, busAddress_, u"interface='org.mpris.MediaPlayer2'"_s});
        QVERIFY2(monitor_.waitForStarted(), "dbus-monitor must be installed");
        // It prints its own greeting from the bus once it listens.
        QTRY_VERIFY_WITH_TIMEOUT(monitor_.bytesAvailable() > 0, waitMs);
    }

    void cleanup() {
        if (player_ && player_->state() != QProcess::NotRunning) {
            ::kill(pid_t(player_->processId()), SIGCONT);
            player_->kill();
            player_->waitForFinished(5000);
        }
        player_.reset();
        runtime_.reset();
        followed_ = true;
        QTRY_VERIFY_WITH_TIMEOUT(playerOwner().isEmpty(), waitMs);
    }

    void cleanupTestCase() {
        monitor_.kill();
        monitor_.waitForFinished(5000);
        connection_.reset();
        QDBusConnection::disconnectFromBus(u"follow-test"_s);
        bus_.kill();
        bus_.waitForFinished(5000);
    }

    // A player that comes onto the bus reads as minimised, "Restore" raises
    // it and makes it normal, "Close" ends it; each run has its own handle.
    void followsThePlayersRuns() {
        const auto windows = makeWindows();
        QTest::qWait(300);
        QCOMPARE(windows->find(u"WinPlay3"_s), WindowHandle(0));
        QCOMPARE(windows->placement(0), WindowPlacement::NoWindow);

        QVERIFY(startPlayer());
        const QString owner = playerOwner();
        QTRY_VERIFY_WITH_TIMEOUT(windows->find(u"WinPlay3"_s) != 0, waitMs);
        const WindowHandle first = windows->find(u"winplay3"_s);
        QCOMPARE(windows->find(u"WinPlay3"_s), first);
        QCOMPARE(windows->find(u"Another Player"_s), WindowHandle(0));
        QCOMPARE(windows->placement(first), WindowPlacement::Minimised);
        // Neither can be done to another program's window here.
        windows->show(first);
        windows->hide(first);
        QCOMPARE(windows->placement(first), WindowPlacement::Minimised);
        settle();
        QCOMPARE(callsSeenTo(owner), QStringList());

        windows->restore(first);
        QCOMPARE(windows->placement(first), WindowPlacement::Normal);
        QTRY_COMPARE_WITH_TIMEOUT(callsSeenTo(owner), QStringList{u"Raise"_s}, waitMs);
        QCOMPARE(player_->state(), QProcess::Running);

        // Closing does not wait for the player, even one that cannot answer.
        ::kill(pid_t(player_->processId()), SIGSTOP);
        QElapsedTimer clock;
        clock.start();
        windows->close(first);
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        ::kill(pid_t(player_->processId()), SIGCONT);
        QVERIFY2(player_->waitForFinished(waitMs), "Quit did not end the player");
        QTRY_COMPARE_WITH_TIMEOUT(callsSeenTo(owner), (QStringList{u"Raise"_s, u"Quit"_s}), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(windows->find(u"WinPlay3"_s), WindowHandle(0), waitMs);
        QCOMPARE(windows->placement(first), WindowPlacement::NoWindow);

        // The next run is out of sight again, and the first run's handle
        // reaches nothing.
        QVERIFY(startPlayer());
        const QString nextOwner = playerOwner();
        QTRY_VERIFY_WITH_TIMEOUT(windows->find(u"WinPlay3"_s) != 0, waitMs);
        const WindowHandle second = windows->find(u"WinPlay3"_s);
        QVERIFY(second != first);
        QCOMPARE(windows->placement(second), WindowPlacement::Minimised);
        windows->restore(first);
        windows->close(first);
        QCOMPARE(windows->placement(first), WindowPlacement::NoWindow);
        QCOMPARE(windows->placement(second), WindowPlacement::Minimised);
        settle();
        QCOMPARE(callsSeenTo(nextOwner), QStringList());
        QCOMPARE(player_->state(), QProcess::Running);
    }

    // A player on the bus before following starts was shown at the last
    // shut-down: it reads as normal.
    void aPlayerRunningAlreadyReadsAsNormal() {
        QVERIFY(startPlayer());
        const auto windows = makeWindows();
        QTRY_VERIFY_WITH_TIMEOUT(windows->find(u"WinPlay3"_s) != 0, waitMs);
        QCOMPARE(windows->placement(windows->find(u"WinPlay3"_s)), WindowPlacement::Normal);
    }

    // While another player is configured, the one on the bus is not found
    // and gets no calls; the configuration is asked at each call.
    void anotherConfiguredPlayerLeavesItAlone() {
        const auto windows = makeWindows();
        QVERIFY(startPlayer());
        const QString owner = playerOwner();
        QTRY_VERIFY_WITH_TIMEOUT(windows->find(u"WinPlay3"_s) != 0, waitMs);
        const WindowHandle handle = windows->find(u"WinPlay3"_s);

        followed_ = false;
        QCOMPARE(windows->find(u"WinPlay3"_s), WindowHandle(0));
        QCOMPARE(windows->placement(handle), WindowPlacement::NoWindow);
        windows->restore(handle);
        windows->close(handle);
        settle();
        QCOMPARE(callsSeenTo(owner), QStringList());
        QCOMPARE(player_->state(), QProcess::Running);

        followed_ = true;
        QCOMPARE(windows->find(u"WinPlay3"_s), handle);
        QCOMPARE(windows->placement(handle), WindowPlacement::Minimised);
    }

    // Without a bus nothing is found, nothing waits, nothing is said.
    void withoutABusNothingIsFound() {
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        const QDBusConnection none = QDBusConnection::connectToBus(
            u"unix:path="_s + dir_.filePath(u"no-bus"_s), u"no-bus"_s);
        QVERIFY(!none.isConnected());
        QElapsedTimer clock;
        clock.start();
        MprisPlayerWindows windows(none, [] { return true; });
        QCOMPARE(windows.find(u"WinPlay3"_s), WindowHandle(0));
        QCOMPARE(windows.placement(1), WindowPlacement::NoWindow);
        windows.restore(1);
        windows.close(1);
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        QDBusConnection::disconnectFromBus(u"no-bus"_s);
    }
};

QTEST_GUILESS_MAIN(MprisPlayerWindowsTest)
#include "tst_mprisplayerwindows.moc"
