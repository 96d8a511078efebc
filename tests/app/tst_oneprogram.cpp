// One program for each settings file: a later start on the same file hands
// its files to the running program and ends; a start on another settings
// file is a program of its own.

#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/ProcessStatus.h"
#include "support/SettingsFileBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

extern char** environ;

namespace {

// A start of the program in `folder` with `arguments` as bytes, on the
// offscreen platform, with the test's runtime and configuration folders.
class ProgramRun {
public:
    ProgramRun(const QString& folder, QList<QByteArray> arguments, const QString& runtime,
               const QString& configHome) {
        arguments.prepend(QByteArray(TM2_EXECUTABLE));
        std::vector<char*> argv;
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        QList<QByteArray> environment{"QT_QPA_PLATFORM=offscreen",
                                      "XDG_RUNTIME_DIR=" + pathToBytes(runtime),
                                      "XDG_CONFIG_HOME=" + pathToBytes(configHome)};
        for (char** entry = environ; *entry; ++entry) {
            const QByteArrayView line(*entry);
            if (!line.startsWith("QT_QPA_PLATFORM=") && !line.startsWith("XDG_RUNTIME_DIR=") &&
                !line.startsWith("XDG_CONFIG_HOME="))
                environment.append(*entry);
        }
        std::vector<char*> envp;
        for (QByteArray& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, pathToBytes(folder).constData());
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramRun() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return pid_; }

    // The exit status once the program has ended within `ms`; -1 when it
    // is still running or ended by a signal.
    int waitForExit(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (status_ < 0 && clock.elapsed() < ms) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 256;
            else
                QTest::qWait(20);
        }
        return status_ >= 0 && status_ < 256 ? status_ : -1;
    }

    // Asks the program to close as the desktop does at the session's end.
    int close() {
        ::kill(pid_, SIGTERM);
        return waitForExit(30000);
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

QByteArray settingsText(const QString& folder, const QStringList& songs) {
    return SettingsFileBuilder()
        .playerPath(u"/usr/local/bin/player"_s)
        .lastPath(folder)
        .songs(songs)
        .text();
}

QString makeFolder(const QString& path) {
    QDir().mkpath(path);
    return path;
}

} // namespace

class OneProgramTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString runtime_;
    QString at(const QString& name) const { return dir_.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        runtime_ = makeFolder(at(u"run"_s));
        QVERIFY(::chmod(pathToBytes(runtime_).constData(), 0700) == 0);
    }
    // QTemporaryDir cannot remove a name that is not UTF-8.
    void cleanupTestCase() { removeFolderTree(dir_.path()); }

    // Started from two working folders, both programs would use the
    // settings file of the configuration folder: the second hands its song
    // (a name relative to its own working folder, not UTF-8) to the first
    // and ends without touching the file; the first adds it to the playlist
    // it keeps.
    void aSecondStartHandsItsFilesToTheFirst() {
        const QString config = at(u"config"_s);
        const QString ini = makeFolder(config + u"/tumblemix2"_s) + u"/tumblemix2.ini"_s;
        const QString one = makeFolder(at(u"one"_s));
        const QString two = makeFolder(at(u"two"_s));
        const QString first = writeSong(one, u"first.mp3"_s, songBytes(4000));
        const QByteArray secondName = "caf\xE9.mp3";
        const QString second = writeSong(two, pathFromBytes(secondName), songBytes(4000));
        writeFile(ini, settingsText(one, {first}));

        ProgramRun running(one, {}, runtime_, config);
        QVERIFY(running.pid() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(running.pid()), 30000);

        QElapsedTimer clock;
        clock.start();
        ProgramRun later(two, {secondName}, runtime_, config);
        QVERIFY(later.pid() > 0);
        QCOMPARE(later.waitForExit(30000), 0);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(readFile(ini), settingsText(one, {first}));

        QTest::qWait(1000); // the running program adds the song meanwhile
        QCOMPARE(running.close(), 0);
        QCOMPARE(readFile(ini), settingsText(one, {first, second}));
    }

    // A portable copy in another folder is a program of its own; a later
    // start in the first folder still finds the first program.
    void anotherSettingsFileKeepsItsOwnProgram() {
        const QString a = makeFolder(at(u"a"_s));
        const QString b = makeFolder(at(u"b"_s));
        const QString song = writeSong(a, u"song.mp3"_s, songBytes(4000));
        writeFile(a + u"/tumblemix2.ini"_s, settingsText(a, {}));
        writeFile(b + u"/tumblemix2.ini"_s, settingsText(b, {}));
        const QString config = at(u"unused-config"_s);

        ProgramRun inA(a, {}, runtime_, config);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(inA.pid()), 30000);
        ProgramRun inB(b, {pathToBytes(song)}, runtime_, config);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(inB.pid()), 30000);
        QCOMPARE(inB.waitForExit(0), -1); // still running

        ProgramRun laterInA(a, {"song.mp3"}, runtime_, config);
        QCOMPARE(laterInA.waitForExit(30000), 0);
        QTest::qWait(1000);

        QCOMPARE(inA.close(), 0);
        QCOMPARE(inB.close(), 0);
        QCOMPARE(readFile(a + u"/tumblemix2.ini"_s), settingsText(a, {song}));
        QCOMPARE(readFile(b + u"/tumblemix2.ini"_s), settingsText(b, {song}));
    }
};

QTEST_GUILESS_MAIN(OneProgramTest)
#include "tst_oneprogram.moc"
