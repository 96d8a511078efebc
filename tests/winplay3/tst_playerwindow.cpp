// The built player on a real X server: its window as the main program finds
// it, its WAV output, the hand-over to a running player, and the close
// request while hidden.

#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/ForeignListener.h"
#include "support/Mp3Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Last: Xlib defines macros (Status, Bool) that Qt's headers must not see.
#include "support/XServer.h"

using namespace tm2::test;

namespace {

const QByteArray playerTitle = QByteArrayLiteral("WinPlay3");

QString describe(const QProcess& process) {
    return QStringLiteral("exit %1, stderr: %2")
        .arg(process.exitCode())
        .arg(QString::fromLocal8Bit(const_cast<QProcess&>(process).readAllStandardError()));
}

} // namespace

class PlayerWindowTest : public QObject {
    Q_OBJECT
private:
    XServer server_;
    std::unique_ptr<XView> x_;
    QTemporaryDir dir_;
    QString second_;
    QString half_;

    QString at(const QString& name) const { return dir_.filePath(name); }

    // A player process on the test's X server with its own runtime folder
    // (or none, and the given temporary folder) and the given output.
    void setUpPlayer(QProcess& player, const QString& runtimeDir, const QString& output,
                     const QString& tempDir = {}) const {
        QProcessEnvironment env = server_.environment();
        if (runtimeDir.isEmpty()) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(QStringLiteral("TMPDIR"), tempDir);
        } else {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        }
        env.insert(QStringLiteral("WINPLAY3_OUTPUT"), output);
        // A sanitized build checks for leaks at exit; libdbus, which Qt's X
        // platform loads, keeps a buffer to the end on purpose.
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("suppressions=") + at(QStringLiteral("lsan.supp")));
        player.setProcessEnvironment(env);
        player.setWorkingDirectory(dir_.path());
    }

    static QString runtimeFolder(const QTemporaryDir& dir) {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        return dir.path();
    }

    // A temporary folder every user may write, as /tmp.
    static QString sharedFolder(const QTemporaryDir& dir) {
        ::chmod(QFile::encodeName(dir.path()).constData(), 01777);
        return dir.path();
    }

    static void finish(QProcess& player) {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(5000);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QString failure = server_.start(XServer::WindowManager::Openbox);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        x_ = std::make_unique<XView>(server_.name());
        QVERIFY(x_->connected());
        // Windows may vanish between a look-up's calls; that is no failure.
        XSetErrorHandler(quietXErrors);
        second_ = at(QStringLiteral("second.mp3"));
        half_ = at(QStringLiteral("half.mp3"));
        QVERIFY2(makeToneMp3(second_, toneRate), "lame must be installed");
        QVERIFY(makeToneMp3(half_, toneRate / 2));
        writeFile(at(QStringLiteral("noise.mp3")), QByteArray("not a song\n").repeated(200));
        // Skipped lines: an empty one, a missing song, a file with no sound.
        writeFile(at(QStringLiteral("list.m3u")), "second.mp3\r\n\r\nmissing.mp3\r\nnoise.mp3\r\n" +
                                                      QFile::encodeName(half_) + "\r\n");
        writeFile(at(QStringLiteral("half.m3u")), "half.mp3\r\n");
        writeFile(at(QStringLiteral("lsan.supp")), "leak:libdbus-1.so\n");
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("long")));
    }
    // Deeper than QTemporaryDir can remove.
    void cleanupTestCase() { removeFolderTree(at(QStringLiteral("long"))); }

    // Its window is what the main program looks for, and the list plays
    // from the first song to the last into the WAV file.
    void showsItsWindowAndPlaysTheList() {
        QTemporaryDir runtime;
        QProcess player;
        const QString wav = at(QStringLiteral("list.wav"));
        setUpPlayer(player, runtimeFolder(runtime), QStringLiteral("wav:") + wav);
        QElapsedTimer clock;
        clock.start();
        player.start(QStringLiteral(WINPLAY3_EXECUTABLE), {QStringLiteral("list.m3u")});
        const std::optional<Window> window = x_->waitForWindow(playerTitle, 30000);
        const qint64 startUp = clock.elapsed();
        QVERIFY2(window, qPrintable(describe(player)));
        qInfo("window shown %lld ms after the start", startUp);

        QCOMPARE(x_->property(*window, "WM_NAME").value_or(""), playerTitle);
        QCOMPARE(x_->property(*window, "_NET_WM_NAME").value_or(""), playerTitle);
        QCOMPARE(x_->property(*window, "WM_CLASS").value_or(""),
                 QByteArray("winplay3\0winplay3\0", 18));
        QCOMPARE(x_->wmState(*window), 1UL);
        const QByteArray protocols = x_->property(*window, "WM_PROTOCOLS").value_or("");
        const long deleteAtom = long(x_->atom("WM_DELETE_WINDOW"));
        QVERIFY(QByteArrayView(protocols).indexOf(QByteArrayView(
                    reinterpret_cast<const char*>(&deleteAtom), sizeof deleteAtom)) >= 0);

        // Minimised and restored through the window manager.
        XIconifyWindow(x_->display(), *window, XDefaultScreen(x_->display()));
        XFlush(x_->display());
        QTRY_COMPARE_WITH_TIMEOUT(x_->wmState(*window), 3UL, 10000);
        XMapRaised(x_->display(), *window);
        XFlush(x_->display());
        QTRY_COMPARE_WITH_TIMEOUT(x_->wmState(*window), 1UL, 10000);

        QTRY_VERIFY_WITH_TIMEOUT(wavFrames(readFile(wav)) >= 0, 30000);
        const qint64 frames = wavFrames(readFile(wav));
        QVERIFY2(qAbs(frames - toneRate * 3 / 2) <= frameSamples,
                 qPrintable(QString::number(frames)));

        x_->sendDeleteRequest(*window);
        QVERIFY(player.waitForFinished(15000));
        QVERIFY2(player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0,
                 qPrintable(describe(player)));
        finish(player);
    }

    // A song at a path longer than one system call takes, as the main
    // program hands it over, is played, not skipped.
    void playsASongAtALongPath() {
        const QString far =
            makeLongFolder(at(QStringLiteral("long")), 5000) + QStringLiteral("/far.mp3");
        writeFile(far, readFile(half_));
        QVERIFY(tm2::pathToBytes(far).size() > PATH_MAX);
        writeFile(at(QStringLiteral("far.m3u")), tm2::pathToBytes(far) + "\r\n");

        QTemporaryDir runtime;
        QProcess player;
        const QString wav = at(QStringLiteral("far.wav"));
        setUpPlayer(player, runtimeFolder(runtime), QStringLiteral("wav:") + wav);
        player.start(QStringLiteral(WINPLAY3_EXECUTABLE), {QStringLiteral("far.m3u")});
        const std::optional<Window> window = x_->waitForWindow(playerTitle, 30000);
        QVERIFY2(window, qPrintable(describe(player)));
        QTRY_VERIFY_WITH_TIMEOUT(wavFrames(readFile(wav)) >= 0, 30000);
        const qint64 frames = wavFrames(readFile(wav));
        QVERIFY2(qAbs(frames - toneRate / 2) <= frameSamples, qPrintable(QString::number(frames)));

        x_->sendDeleteRequest(*window);
        QVERIFY(player.waitForFinished(15000));
        QCOMPARE(player.exitCode(), 0);
        finish(player);
    }

    // A second start hands its list, named relative to its own working
    // folder, to the running player and ends; the running player plays it.
    // Without a runtime folder they meet in a private folder of the user's
    // in the shared temporary folder.
    void secondStartHandsOverItsList_data() {
        QTest::addColumn<bool>("withRuntimeFolder");
        QTest::newRow("runtime folder") << true;
        QTest::newRow("temporary folder") << false;
    }
    void secondStartHandsOverItsList() {
        QFETCH(bool, withRuntimeFolder);
        QTemporaryDir runtime;
        QTemporaryDir temp;
        const QString runtimeDir = withRuntimeFolder ? runtimeFolder(runtime) : QString();
        const QString tempDir = sharedFolder(temp);
        const QString firstWav = at(QStringLiteral("first.wav"));
        const QString secondWav = at(QStringLiteral("second.wav"));
        QFile::remove(firstWav);
        QProcess first;
        setUpPlayer(first, runtimeDir, QStringLiteral("wav:") + firstWav, tempDir);
        first.start(QStringLiteral(WINPLAY3_EXECUTABLE), {});
        const std::optional<Window> window = x_->waitForWindow(playerTitle, 30000);
        QVERIFY2(window, qPrintable(describe(first)));
        if (!withRuntimeFolder) {
            const QString folder = temp.filePath(QStringLiteral("winplay3-%1").arg(::geteuid()));
            struct stat info {};
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(info.st_mode & 07777, mode_t{0700});
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/winplay3.socket")));
        }

        QProcess second;
        setUpPlayer(second, runtimeDir, QStringLiteral("wav:") + secondWav, tempDir);
        second.start(QStringLiteral(WINPLAY3_EXECUTABLE), {QStringLiteral("half.m3u")});
        QVERIFY(second.waitForFinished(15000));
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
                 qPrintable(describe(second)));

        QTRY_VERIFY_WITH_TIMEOUT(wavFrames(readFile(firstWav)) >= 0, 30000);
        const qint64 frames = wavFrames(readFile(firstWav));
        QVERIFY2(qAbs(frames - toneRate / 2) <= frameSamples, qPrintable(QString::number(frames)));
        QVERIFY(!QFile::exists(secondWav));
        QCOMPARE(x_->findWindows(playerTitle).size(), 1);

        x_->sendDeleteRequest(*window);
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitCode(), 0);
        finish(first);
    }

    // Another user got to the shared temporary folder first: a folder of
    // theirs where the player's would be, and listeners there and at the
    // socket's old name. The player hands them nothing and plays its list
    // itself.
    void anotherUsersListenerGetsNothing() {
        const std::optional<TestUser> other = otherUser();
        if (!other)
            QSKIP("needs root and the user tm2other (scripts/make-test-users.sh)");
        QTemporaryDir temp;
        const QString tempDir = sharedFolder(temp);
        const QByteArray uid = QByteArray::number(::geteuid());
        const QByteArray planted = QFile::encodeName(tempDir) + "/winplay3-" + uid;
        QCOMPARE(::mkdir(planted.constData(), 0777), 0);
        QCOMPARE(::chmod(planted.constData(), 0777), 0);
        QCOMPARE(::chown(planted.constData(), other->uid, other->gid), 0);
        ForeignListener listener;
        QVERIFY(
            listener.start(*other, {planted + "/winplay3.socket",
                                    QFile::encodeName(tempDir) + "/winplay3-" + uid + ".socket"}));

        const QString wav = at(QStringLiteral("victim.wav"));
        QProcess player;
        setUpPlayer(player, {}, QStringLiteral("wav:") + wav, tempDir);
        player.start(QStringLiteral(WINPLAY3_EXECUTABLE), {QStringLiteral("half.m3u")});
        const std::optional<Window> window = x_->waitForWindow(playerTitle, 30000);
        QVERIFY2(window, qPrintable(describe(player)));
        QTRY_VERIFY_WITH_TIMEOUT(wavFrames(readFile(wav)) >= 0, 30000);
        QCOMPARE(listener.finish(), 0);

        x_->sendDeleteRequest(*window);
        QVERIFY(player.waitForFinished(15000));
        QCOMPARE(player.exitCode(), 0);
        QVERIFY(player.readAllStandardError().contains("belongs to another user"));
        finish(player);
    }

    // Started minimised and then hidden as the main program hides it, the
    // player still takes the close request: the sound stops at once and
    // the output is closed before the process ends. The output is a pipe
    // this test reads, so the player is mid-list when the request comes.
    void closesWhileHidden() {
        const QString fifo = at(QStringLiteral("sound.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray longList;
        const int songs = 40;
        for (int i = 0; i < songs; ++i)
            longList += "second.mp3\r\n";
        writeFile(at(QStringLiteral("long.m3u")), longList);

        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        std::atomic<qint64> received = 0;
        std::atomic<bool> ended = false;
        std::atomic<bool> slow = true;
        std::thread drain([&] {
            char buffer[65536];
            for (;;) {
                const ssize_t got = ::read(reader, buffer, sizeof buffer);
                if (got > 0)
                    received += got;
                else if (got == 0 && received > 0)
                    break; // the writer closed the file
                // Before the writer opens the pipe, and while the test
                // wants the player held up, read slowly.
                if (got <= 0 || slow)
                    QThread::msleep(20);
            }
            ended = true;
        });

        QTemporaryDir runtime;
        QProcess player;
        setUpPlayer(player, runtimeFolder(runtime), QStringLiteral("wav:") + fifo);
        player.start(QStringLiteral(WINPLAY3_EXECUTABLE),
                     {QStringLiteral("--minimized"), QStringLiteral("long.m3u")});
        const std::optional<Window> window = x_->waitForWindow(playerTitle, 30000);
        QVERIFY2(window, qPrintable(describe(player)));
        QTRY_COMPARE_WITH_TIMEOUT(x_->wmState(*window), 3UL, 10000); // iconic
        QTRY_VERIFY_WITH_TIMEOUT(received > 0, 10000);

        x_->withdraw(*window);
        QTRY_COMPARE_WITH_TIMEOUT(x_->wmState(*window) == 1 || x_->wmState(*window) == 3, false,
                                  10000);
        x_->sendDeleteRequest(*window);
        slow = false;
        const bool exited = player.waitForFinished(15000);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
        drain.join();
        ::close(reader);
        QVERIFY2(exited, "the player did not end on the close request");
        QVERIFY2(player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0,
                 qPrintable(describe(player)));
        const qint64 wholeList = 44 + qint64(songs) * toneRate * 4;
        QVERIFY2(received < wholeList / 2, qPrintable(QString::number(received)));
        finish(player);
    }
};

QTEST_GUILESS_MAIN(PlayerWindowTest)
#include "tst_playerwindow.moc"
