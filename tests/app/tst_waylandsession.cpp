// The built program on a Wayland compositor without any X server (weston,
// headless): it starts and "Play" starts the player. Without a session bus
// the player is left alone; with one, the program follows it over the
// player's media-player interface, since its window cannot be seen. The
// player is the built one, on Wayland too, writing its sound into a WAV
// file.

#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"
#include "support/ProcessStatus.h"
#include "support/SettingsFileBuilder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Generous: two cores shared with other builds, and sanitised programs.
constexpr int slow = 60000;

// The processes whose command line mentions `text`.
QList<pid_t> processesMentioning(const QByteArray& text) {
    QList<pid_t> found;
    QDirIterator entries(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        bool number = false;
        const int pid = entries.nextFileInfo().fileName().toInt(&number);
        QFile commandLine(u"/proc/%1/cmdline"_s.arg(pid));
        if (number && pid != ::getpid() && commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains(text))
            found.append(pid);
    }
    return found;
}

// Whether the tool is there; where it is missing a build machine fails the
// test (its package list installs it), anywhere else it is passed over.
bool haveTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}
#define REQUIRE_TOOL(name)                                                                         \
    do {                                                                                           \
        if (!haveTool(name)) {                                                                     \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(qPrintable((name) + u" is not installed"_s));                                \
            QSKIP(qPrintable((name) + u" is not installed"_s));                                    \
        }                                                                                          \
    } while (false)

qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

// The started program, all it has written to stderr so far, and the
// players it started, which are killed when this goes.
struct Program {
    QProcess process;
    QByteArray errors;
    QList<pid_t> players;

    Program() = default;
    ~Program() {
        for (const pid_t pid : players)
            ::kill(pid, SIGKILL);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const char* said() {
        errors += process.readAllStandardError();
        return errors.constData();
    }
};

// A desktop's tray host as the StatusNotifier protocol has it, reduced to
// what a program needs to put its tray icons up: it takes their
// registrations. An icon is up while the service it registered is on the
// bus.
class TrayHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    QStringList registered;

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) { registered.append(service); }
    void RegisterStatusNotifierHost(const QString&) {}
};

void endProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
}

const QString playerBusName = u"org.mpris.MediaPlayer2.winplay3"_s;

// A session bus of the test's own with a tray host on it, and dbus-monitor
// watching what is called on the player's root interface, and to whom.
class TestBus {
public:
    QString address;
    TrayHost tray;

    ~TestBus() {
        endProcess(monitor_);
        connection_.reset();
        QDBusConnection::disconnectFromBus(connectionName);
        endProcess(daemon_);
    }

    // Check with QTest::currentTestFailed().
    void start() {
        daemon_.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        QVERIFY(daemon_.waitForStarted(slow));
        QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), slow);
        address = QString::fromUtf8(daemon_.readLine()).trimmed();
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, connectionName));
        QVERIFY(connection_->isConnected());
        QVERIFY(connection_->registerObject(u"/StatusNotifierWatcher"_s, &tray,
                                            QDBusConnection::ExportAllSlots |
                                                QDBusConnection::ExportAllProperties));
        QVERIFY(connection_->registerService(u"org.kde.StatusNotifierWatcher"_s));
        monitor_.start(u"dbus-monitor"_s,
                       {u"--address"_s, address, u"interface='org.mpris.MediaPlayer2'"_s});
        QVERIFY(monitor_.waitForStarted(slow));
        // It greets from the bus once it listens.
        QTRY_VERIFY_WITH_TIMEOUT(monitor_.bytesAvailable() > 0, slow);
    }

    QDBusConnection& connection() { return *connection_; }

    bool has(const QString& name) { return connection_->interface()->isServiceRegistered(name); }
    QString ownerOf(const QString& name) { return connection_->interface()->serviceOwner(name); }

    // The tray icons up: those registered whose service is still there.
    QStringList iconsUp() {
        QStringList up;
        for (const QString& icon : std::as_const(tray.registered))
            if (has(icon))
                up.append(icon);
        return up;
    }

    // The root interface's calls (member names) sent to `owner`; a unique
    // name is never given twice on one bus.
    QStringList callsTo(const QString& owner) {
        monitored_ += monitor_.readAllStandardOutput();
        QStringList calls;
        for (const QByteArray& line : monitored_.split('\n')) {
            if (line.startsWith("method call") &&
                line.contains("destination=" + owner.toUtf8() + ' '))
                calls.append(QString::fromUtf8(line.mid(line.indexOf("member=") + 7)));
        }
        return calls;
    }

    QVariant playerProperty(const QString& name) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(playerBusName, u"/org/mpris/MediaPlayer2"_s,
                                           u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << u"org.mpris.MediaPlayer2.Player"_s << name;
        const QDBusMessage reply = connection_->call(get);
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : reply.arguments().first().value<QDBusVariant>().variant();
    }
    bool playing() { return playerProperty(u"PlaybackStatus"_s).toString() == u"Playing"_s; }

    // The player plays on: its place moves on by a second and more.
    void keepsPlaying() {
        QVERIFY(playing());
        const qlonglong position = playerProperty(u"Position"_s).toLongLong();
        QTRY_VERIFY_WITH_TIMEOUT(playerProperty(u"Position"_s).toLongLong() > position + 1000000,
                                 slow);
        QVERIFY(playing());
    }

private:
    static inline const QString connectionName = u"wayland-session-test"_s;
    QProcess daemon_;
    QProcess monitor_;
    std::unique_ptr<QDBusConnection> connection_;
    QByteArray monitored_;
};

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString runtime_; // the compositor's and programs' XDG_RUNTIME_DIR, 0700
    QString socket_;
    QProcess weston_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // A song of `seconds`, the built player named `playerName` (as the
    // bundled one by default, so it is asked to start minimised), and a
    // settings file naming both with the song in the playlist.
    static void prepareWork(const QTemporaryDir& work, int seconds,
                            const QString& playerName = u"winplay3"_s) {
        QVERIFY(work.isValid());
        const QString music = work.filePath(u"music"_s);
        QVERIFY(QDir().mkpath(music));
        QVERIFY(QDir().mkpath(work.filePath(u"player"_s)));
        const QString song = music + u"/one.mp3"_s;
        QVERIFY2(makeToneMp3(song, qint64(seconds) * toneRate), "lame failed");
        const QString player = work.filePath(u"player/"_s + playerName);
        QVERIFY(QFile::link(QStringLiteral(WINPLAY3_EXECUTABLE), player));
        writeFile(work.filePath(u"tumblemix2.ini"_s),
                  SettingsFileBuilder().playerPath(player).lastPath(music).songs({song}).text());
    }

    // The program's world: the compositor, no X server, `busAddress` as the
    // session bus (none when empty), and the player's sound `output`; the
    // started player inherits it.
    QProcessEnvironment environment(const QString& platform, const QString& busAddress,
                                    const QString& output) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"XDG_SESSION_TYPE"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        if (!platform.isEmpty())
            env.insert(u"QT_QPA_PLATFORM"_s, platform);
        env.insert(u"WAYLAND_DISPLAY"_s, socket_);
        // The runtime folder holds no bus, so without an address there is none.
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime_);
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        if (!busAddress.isEmpty())
            env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
        env.insert(u"WINPLAY3_OUTPUT"_s, output);
        // Qt's warnings go to stderr, not to the journal.
        env.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
        env.insert(u"LSAN_OPTIONS"_s,
                   u"suppressions=" QT_TESTCASE_SOURCEDIR "/support/lsan-wayland.supp"_s);
        return env;
    }

    // Starts the program, which presses "Play" once its window is up, waits
    // until the player plays, and notes the players started.
    static void startAndPlay(Program& program, const QTemporaryDir& work,
                             const QProcessEnvironment& env, const std::function<bool()>& plays) {
        QProcess& process = program.process;
        process.setWorkingDirectory(work.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TM2_EXECUTABLE), {u"--click-when-shown"_s, u"Command24"_s});
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        const bool played =
            QTest::qWaitFor([&] { return process.state() != QProcess::Running || plays(); }, slow);
        program.players = processesMentioning(pathToBytes(work.path()));
        QVERIFY2(process.state() == QProcess::Running, program.said());
        QVERIFY2(played, "the player did not play");
    }

    // A termination request ends the program the ordinary way; nothing it
    // said mentions the bus, which it may or may not have.
    static void terminate(Program& program) {
        QProcess& process = program.process;
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(process.processId()), slow);
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(slow));
        const QByteArray errors = program.said();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(process.exitCode() == 0, errors.constData());
        QVERIFY2(!errors.contains("DBus") && !errors.contains("D-Bus"), errors.constData());
    }

private Q_SLOTS:
    void initTestCase() {
        REQUIRE_TOOL(u"weston"_s);
        QVERIFY(dir_.isValid());
        runtime_ = path(u"run"_s);
        QVERIFY(QDir().mkpath(runtime_));
        QVERIFY(QFile::setPermissions(runtime_,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        socket_ = u"tm2-test-wayland-%1"_s.arg(::getpid());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime_);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        weston_.setProcessEnvironment(env);
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        weston_.start(QStandardPaths::findExecutable(u"weston"_s),
                      {u"--backend=headless-backend.so"_s, u"--socket="_s + socket_,
                       u"--idle-time=0"_s, u"--no-config"_s});
        QVERIFY2(weston_.waitForStarted(slow), qPrintable(weston_.errorString()));
        const QString socketPath = runtime_ + u'/' + socket_;
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(socketPath); }, slow))
            QFAIL(weston_.readAll().constData());
    }
    void cleanupTestCase() { endProcess(weston_); }

    // Without a session bus: the platform the program picks by itself
    // without DISPLAY, and the one a user names. Following the player's
    // window, which needs X11, quietly finds nothing, and the player is
    // left playing.
    void playStartsThePlayer_data() {
        QTest::addColumn<QString>("platform");
        QTest::newRow("picked by the program") << QString();
        QTest::newRow("QT_QPA_PLATFORM=wayland") << u"wayland"_s;
    }
    void playStartsThePlayer() {
        QFETCH(QString, platform);
        QTemporaryDir work(path(u"work-XXXXXX"_s));
        prepareWork(work, 1);
        if (QTest::currentTestFailed())
            return;
        // The player writes its sound into a file.
        const QString wav = work.filePath(u"out.wav"_s);
        Program program;
        startAndPlay(program, work, environment(platform, QString(), u"wav:"_s + wav),
                     [&] { return sizeOf(wav) > 44 * 4; });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!program.players.isEmpty());

        // A few of the once-a-second looks for the player's window pass
        // without an X server.
        QTest::qWait(2500);
        QVERIFY2(program.process.state() == QProcess::Running, program.said());
        terminate(program);
        if (QTest::currentTestFailed())
            return;
        for (const pid_t pid : program.players)
            QVERIFY(::kill(pid, 0) == 0);
    }

    // With a session bus the program follows the bundled player over it:
    // its tray icon is up while the player is out of sight, "Restore"
    // raises it, and shut-down raises it, as it shows the window on X11,
    // and leaves it playing.
    void followsThePlayerOverTheBus() {
        REQUIRE_TOOL(u"dbus-daemon"_s);
        REQUIRE_TOOL(u"dbus-monitor"_s);
        TestBus bus;
        bus.start();
        QTemporaryDir work(path(u"work-XXXXXX"_s));
        prepareWork(work, 30);
        if (QTest::currentTestFailed())
            return;
        // The player's sound goes nowhere, at the song's pace: it plays as
        // long as the song, as the bus tells.
        Program program;
        startAndPlay(program, work, environment(QString(), bus.address, u"null"_s),
                     [&] { return bus.playing(); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!program.players.isEmpty());
        const QString player = bus.ownerOf(playerBusName);

        // The player was started out of sight: its tray icon comes up (the
        // main window is shown, so the main icon is not), and the
        // once-a-second looks leave the player be.
        QTRY_COMPARE_WITH_TIMEOUT(bus.tray.registered.size(), 1, slow);
        const QString playerIcon = bus.tray.registered.first();
        QVERIFY(bus.has(playerIcon));
        QTest::qWait(2500);
        QVERIFY2(program.process.state() == QProcess::Running, program.said());
        QCOMPARE(bus.callsTo(player), QStringList());
        QVERIFY(bus.has(playerIcon));

        // A click on the icon restores the player: it is raised, and its
        // icon goes for good.
        QDBusMessage click = QDBusMessage::createMethodCall(
            playerIcon, u"/StatusNotifierItem"_s, u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
        click << 0 << 0;
        QCOMPARE(bus.connection().call(click).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(bus.callsTo(player), QStringList{u"Raise"_s}, slow);
        QTRY_VERIFY_WITH_TIMEOUT(!bus.has(playerIcon), slow);
        QTest::qWait(2500);
        QCOMPARE(bus.tray.registered.size(), 1);
        QVERIFY(bus.playing());

        terminate(program);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(bus.callsTo(player), (QStringList{u"Raise"_s, u"Raise"_s}), slow);
        // The same player plays on.
        QCOMPARE(bus.ownerOf(playerBusName), player);
        bus.keepsPlaying();
    }

    // Another player configured, the one on the bus is not the program's to
    // drive, even where it is the built player under another name: it is
    // started and left alone, with no tray icon and no call.
    void leavesAnotherPlayerAlone() {
        REQUIRE_TOOL(u"dbus-daemon"_s);
        REQUIRE_TOOL(u"dbus-monitor"_s);
        TestBus bus;
        bus.start();
        QTemporaryDir work(path(u"work-XXXXXX"_s));
        prepareWork(work, 30, u"otherplayer"_s);
        if (QTest::currentTestFailed())
            return;
        Program program;
        startAndPlay(program, work, environment(QString(), bus.address, u"null"_s),
                     [&] { return bus.playing(); });
        if (QTest::currentTestFailed())
            return;
        const QString player = bus.ownerOf(playerBusName);
        QVERIFY(!player.isEmpty());

        QTest::qWait(2500);
        QVERIFY2(program.process.state() == QProcess::Running, program.said());
        QCOMPARE(bus.iconsUp(), QStringList());
        terminate(program);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(1000);
        QCOMPARE(bus.callsTo(player), QStringList());
        QCOMPARE(bus.ownerOf(playerBusName), player);
        bus.keepsPlaying();
    }
};

QTEST_GUILESS_MAIN(WaylandSessionTest)
#include "tst_waylandsession.moc"
