// Starting the player program: each argument arrives whole, nothing goes
// through a shell, file names are bytes, and a program that cannot run is
// reported.

#include "core/fs/PathCodec.h"
#include "platform/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tm2;

namespace {

// Writes `contents` to the file named by the bytes `path` with `mode`.
bool writeFile(const QByteArray& path, const QByteArray& contents, mode_t mode) {
    // O_TRUNC lets refusesWhatCannotRun write plain and garbage again for each row; the mode
    // applies only when the file is created.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // A short write counts as failure: anything but the full size gives false.
    const bool written =
        ::write(fd, contents.constData(), size_t(contents.size())) == ssize_t(contents.size());
    // Close is tried even after a failed write, and a failed close also makes the call fail.
    return ::close(fd) == 0 && written;
}

// A program that writes its arguments, each ended by a NUL, to the file the
// environment names: the started program also sees our environment.
const QByteArray argvRecorder =
    QByteArrayLiteral("#!/bin/sh\n"
                      "printf '%s\\0' \"$@\" > \"$TM2_ARGV_FILE.part\"\n"
                      "mv \"$TM2_ARGV_FILE.part\" \"$TM2_ARGV_FILE\"\n");

} // namespace

class ProcessLauncherTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    // Byte path of the file the recorder writes; it is exported as TM2_ARGV_FILE so every started
    // recorder finds it in its environment.
    QByteArray argvFile_;

    // Appends the name's raw bytes to the encoded folder, so names that are not UTF-8 reach the
    // system calls unchanged.
    QByteArray at(const char* name) const { return QFile::encodeName(dir_.path()) + '/' + name; }

    // The arguments the recorder was started with; none when it did not run
    // within a few seconds.
    std::optional<QList<QByteArray>> recordedArguments() {
        QFile file(QString::fromUtf8(argvFile_));
        // The recorder writes a .part file and renames it, so once the name exists the whole
        // argument list is there.
        if (!QTest::qWaitFor([&] { return file.exists(); }, 5000))
            return std::nullopt;
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QList<QByteArray> arguments = file.readAll().split('\0');
        // printf ends every argument with a NUL, so split leaves one empty piece after the last;
        // for the "empty" row the file holds one NUL, split gives two empty pieces, and one empty
        // argument remains.
        arguments.removeLast(); // after the last NUL
        file.close();
        // Removing the file makes the next wait see only a new run, and lets refusesWhatCannotRun
        // check that nothing wrote it.
        file.remove();
        return arguments;
    }

    static bool noChildLeft() {
        int status = 0;
        // waitpid(-1, WNOHANG) fails with ECHILD only when this process has no child at all,
        // running or unreaped; a running child returns 0 instead.
        return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        argvFile_ = at("argv");
        // Set before any start so that every recorder inherits it.
        qputenv("TM2_ARGV_FILE", argvFile_);
        // A folder with a blank in its name checks that the program path is not split into words.
        QVERIFY(::mkdir(at("my player").constData(), 0700) == 0);
        QVERIFY(writeFile(at("my player/run me"), argvRecorder, 0700));
        // A folder name that is not UTF-8 (Latin-1 e acute).
        QVERIFY(::mkdir(at("caf\xe9").constData(), 0700) == 0);
        QVERIFY(writeFile(at("caf\xe9/player"), argvRecorder, 0700));
        // Any file an injected command made with a relative name, such as pwned or x, would land
        // here, where the checks look.
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    void passesEachArgumentWhole_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("argument");
        const QByteArray blanks = at("my player/run me");
        QTest::newRow("blanks") << blanks << at("my lists/temp list.m3u");
        QTest::newRow("quotes") << blanks << QByteArray("it's \"one\" 'arg'");
        QTest::newRow("command substitution")
            << blanks << QByteArray("$(touch pwned) `touch pwned`");
        QTest::newRow("shell operators") << blanks << QByteArray("a; touch pwned | cat > x && b &");
        QTest::newRow("pattern") << blanks << QByteArray("*");
        // An empty argument must arrive as one empty argument, not vanish.
        QTest::newRow("empty") << blanks << QByteArray();
        QTest::newRow("not UTF-8 argument") << blanks << at("caf\xe9/list.m3u");
        QTest::newRow("not UTF-8 program") << at("caf\xe9/player") << QByteArray("list.m3u");
    }
    void passesEachArgumentWhole() {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, argument);
        ProcessLauncher launcher;
        // The recorded bytes must equal the row's bytes, so a name that is not UTF-8 has to
        // survive pathFromBytes and the start.
        QVERIFY(launcher.start(pathFromBytes(program), {pathFromBytes(argument)}));
        const auto arguments = recordedArguments();
        QVERIFY2(arguments, "the program did not run");
        QCOMPARE(*arguments, QList<QByteArray>{argument});
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
        QVERIFY(!QFile::exists(QStringLiteral("x")));
        // The started program belongs to init, not to us.
        QVERIFY(noChildLeft());
    }

    void severalArguments() {
        ProcessLauncher launcher;
        QVERIFY(launcher.start(pathFromBytes(at("my player/run me")),
                               {QStringLiteral("--minimized"), QStringLiteral("a b")}));
        const auto arguments = recordedArguments();
        QVERIFY2(arguments, "the program did not run");
        QCOMPARE(*arguments, (QList<QByteArray>{"--minimized", "a b"}));
    }

    void programFoundOnPath() {
        const QByteArray path = qgetenv("PATH");
        // /usr/bin and /bin stay on the search path so that the recorder's own mv is still found.
        qputenv("PATH", QFile::encodeName(dir_.path()) + "/my player:/usr/bin:/bin");
        ProcessLauncher launcher;
        const bool started = launcher.start(QStringLiteral("run me"), {QStringLiteral("x y")});
        // PATH is restored before any check can end the test early.
        qputenv("PATH", path);
        const auto arguments = recordedArguments();
        QVERIFY(started);
        QVERIFY2(arguments, "the program did not run");
        QCOMPARE(*arguments, QList<QByteArray>{"x y"});
    }

    void refusesWhatCannotRun_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::newRow("missing") << at("no such player");
        QTest::newRow("folder") << at("my player");
        // Mode 0600 has no execute bit.
        QTest::newRow("not executable") << at("plain");
        // Executable, but with neither a #! line nor a known binary format, so start must report
        // failure.
        QTest::newRow("no known format") << at("garbage");
        QTest::newRow("not on PATH") << QByteArray("tm2-no-such-program");
        QTest::newRow("empty") << QByteArray();
    }
    void refusesWhatCannotRun() {
        QFETCH(QByteArray, program);
        // Written again for each row; their modes are set only when they are first created.
        QVERIFY(writeFile(at("plain"), argvRecorder, 0600));
        QVERIFY(writeFile(at("garbage"), QByteArray("\x01\x02 not a program\n"), 0700));
        ProcessLauncher launcher;
        QVERIFY(!launcher.start(pathFromBytes(program), {QStringLiteral("list.m3u")}));
        QVERIFY(noChildLeft());
        // A run that slipped through would create the argv file; none may appear within 300 ms.
        QVERIFY(
            !QTest::qWaitFor([this] { return QFile::exists(QString::fromUtf8(argvFile_)); }, 300));
    }

    void cleanupTestCase() {
        // QTemporaryDir cannot name what is not UTF-8.
        ::unlink(at("caf\xe9/player").constData());
        ::rmdir(at("caf\xe9").constData());
        // Leaves dir_ before the temporary folder is removed with the test object.
        QDir::setCurrent(QDir::tempPath());
    }
};

QTEST_GUILESS_MAIN(ProcessLauncherTest)
#include "tst_processlauncher.moc"
