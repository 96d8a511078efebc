#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/ProcessStatus.h"
#include "support/SettingsFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

extern char** environ;

namespace {

// The processor time `pid` has used so far, in clock ticks; -1 when gone.
long long processorTicks(pid_t pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name, which may hold blanks itself.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the whole line.
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// True once `pid` has used no processor time for a second: its start-up is
// over and it waits in its event loop.
bool settles(pid_t pid) {
    long long last = processorTicks(pid);
    for (int quiet = 0, polls = 0; quiet < 10; ++polls) {
        if (polls > 600)
            return false;
        QTest::qWait(100);
        const long long now = processorTicks(pid);
        if (now < 0)
            return false;
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    return true;
}

// Starts the program in the working folder with arguments as bytes
// (QProcess would encode them with the locale and lose a byte that is not
// UTF-8), on the offscreen platform. -1 when it cannot be started.
pid_t startWithByteArguments(QList<QByteArray> arguments) {
    arguments.prepend(QByteArray(TM2_EXECUTABLE));
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QList<QByteArray> environment{"QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry; ++entry) {
        if (!QByteArrayView(*entry).startsWith("QT_QPA_PLATFORM="))
            environment.append(*entry);
    }
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

QByteArray settingsText(const QString& folder, const QStringList& songs) {
    return SettingsFileBuilder()
        .playerPath(u"/usr/local/bin/player"_s)
        .lastPath(folder)
        .songs(songs)
        .text();
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The answers come without a display: the program is told to use X11
    // where there is no X server, so any window system it touched would end
    // it with an error. No settings file is read or written.
    void questionsAreAnsweredWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("answer");
        // The version the main window's title shows.
        const QString version = u"Tumblemix 2 2.00 - Beta 5\n"_s;
        QTest::newRow("--version") << QStringList{u"--version"_s} << version;
        QTest::newRow("-v") << QStringList{u"-v"_s} << version;
        QTest::newRow("after a file") << QStringList{u"song.mp3"_s, u"--version"_s} << version;
        QTest::newRow("after a Qt option")
            << QStringList{u"-platform"_s, u"xcb"_s, u"--version"_s} << version;
        QTest::newRow("--help") << QStringList{u"--help"_s} << u"[FILE...]"_s;
        QTest::newRow("-h") << QStringList{u"-h"_s} << u"-v, --version"_s;
    }
    void questionsAreAnsweredWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess program;
        program.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TM2_EXECUTABLE), arguments);
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QVERIFY(program.waitForFinished(30000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable(err));
        if (answer.endsWith(u'\n'))
            QCOMPARE(out, answer);
        else
            QVERIFY2(out.contains(answer), qPrintable(out));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{});
    }

    void unknownOptionIsRefused() {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TM2_EXECUTABLE), {u"--no-such-option"_s});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("Unknown option 'no-such-option'"));
    }

    // A song named by bytes that are not UTF-8 and a folder given by a
    // relative name are in the playlist the program saves at its end.
    void namedFilesJoinThePlaylist() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString dir = temp.path();
        const QByteArray songName = "caf\xE9.mp3";
        const QString song = writeSong(dir, pathFromBytes(songName), songBytes(4000));
        const QString inFolder = writeSong(dir, u"folder/a.mp3"_s, songBytes(4000));
        const QString ini = dir + u"/tumblemix2.ini"_s;
        writeFile(ini, settingsText(dir, {}));

        const QString oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir));
        const pid_t pid = startWithByteArguments({pathToBytes(dir) + '/' + songName, "folder"});
        QDir::setCurrent(oldCurrent);
        QVERIFY(pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(pid), 30000);
        // The files are added straight after start-up, before the program
        // waits for events.
        QVERIFY(settles(pid));
        ::kill(pid, SIGTERM);
        int status = 0;
        // waitpid() once: a second call after the end finds no child.
        bool ended = false;
        QTRY_VERIFY_WITH_TIMEOUT(ended || (ended = ::waitpid(pid, &status, WNOHANG) == pid), 30000);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readFile(ini), settingsText(dir, {song, inFolder}));
        removeFolderTree(dir);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
