// The built program on a Wayland compositor without any X server (weston,
// headless): it starts, "Play" starts the player, and following the
// player's window, which needs X11, quietly finds nothing. The player is the
// built one, on Wayland too, writing its sound into a WAV file.

#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"
#include "support/ProcessStatus.h"
#include "support/SettingsFileBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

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

void endProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString runtime_; // the compositor's and programs' XDG_RUNTIME_DIR, 0700
    QString socket_;
    QProcess weston_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        const QString weston = QStandardPaths::findExecutable(u"weston"_s);
        if (weston.isEmpty()) {
            // On a build machine the package list installs it: missing
            // there, it is a fault, not a reason to pass over the test.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("weston is not installed");
            QSKIP("weston is not installed");
        }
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
        weston_.start(weston, {u"--backend=headless-backend.so"_s, u"--socket="_s + socket_,
                               u"--idle-time=0"_s, u"--no-config"_s});
        QVERIFY2(weston_.waitForStarted(slow), qPrintable(weston_.errorString()));
        const QString socketPath = runtime_ + u'/' + socket_;
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(socketPath); }, slow))
            QFAIL(weston_.readAll().constData());
    }
    void cleanupTestCase() { endProcess(weston_); }

    // The platform the program picks by itself without DISPLAY, and the
    // one a user names.
    void playStartsThePlayer_data() {
        QTest::addColumn<QString>("platform");
        QTest::newRow("picked by the program") << QString();
        QTest::newRow("QT_QPA_PLATFORM=wayland") << u"wayland"_s;
    }
    void playStartsThePlayer() {
        QFETCH(QString, platform);
        QTemporaryDir work(path(u"work-XXXXXX"_s));
        QVERIFY(work.isValid());
        const QString music = work.filePath(u"music"_s);
        QVERIFY(QDir().mkpath(music));
        QVERIFY(QDir().mkpath(work.filePath(u"player"_s)));
        const QString song = music + u"/one.mp3"_s;
        QVERIFY2(makeToneMp3(song, toneRate), "lame failed");
        // Named as the bundled player, so it is asked to start minimised.
        const QString player = work.filePath(u"player/winplay3"_s);
        QVERIFY(QFile::link(QStringLiteral(WINPLAY3_EXECUTABLE), player));
        const QString wav = work.filePath(u"out.wav"_s);
        writeFile(work.filePath(u"tumblemix2.ini"_s),
                  SettingsFileBuilder().playerPath(player).lastPath(music).songs({song}).text());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"XDG_SESSION_TYPE"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        if (!platform.isEmpty())
            env.insert(u"QT_QPA_PLATFORM"_s, platform);
        env.insert(u"WAYLAND_DISPLAY"_s, socket_);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime_);
        // The started player inherits these: its sound goes to a file.
        env.insert(u"WINPLAY3_OUTPUT"_s, u"wav:"_s + wav);
        env.insert(u"LSAN_OPTIONS"_s,
                   u"suppressions=" QT_TESTCASE_SOURCEDIR "/support/lsan-wayland.supp"_s);
        QProcess program;
        program.setWorkingDirectory(work.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TM2_EXECUTABLE), {u"--click-when-shown"_s, u"Command24"_s});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

        // The player decodes the playlist's song into its file.
        const bool played = QTest::qWaitFor(
            [&] { return program.state() != QProcess::Running || QFileInfo(wav).size() > 44 * 4; },
            slow);
        const QList<pid_t> players = processesMentioning(pathToBytes(work.path()));
        const auto endPlayers = qScopeGuard([&] {
            for (const pid_t pid : players)
                ::kill(pid, SIGKILL);
        });
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        QVERIFY2(played, "the player wrote no sound");
        QVERIFY(!players.isEmpty());

        // A few of the once-a-second looks for the player's window pass
        // without an X server, and a termination request ends the program
        // the ordinary way.
        QTest::qWait(2500);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(program.processId()), slow);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(slow));
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(program.exitCode() == 0, errors.constData());
    }
};

QTEST_GUILESS_MAIN(WaylandSessionTest)
#include "tst_waylandsession.moc"
