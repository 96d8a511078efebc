/*
 * Runs the built program as a child process on the offscreen platform, in a temporary working
 * folder that holds a prepared tumblemix2.ini, then ends it with SIGTERM and checks how it exited
 * and what it left behind. The first test checks which songs survive in the settings file the
 * program writes as it ends. The second checks that the running program ignores SIGXFSZ.
 * settingsText builds both the file written before start-up and the text expected afterwards.
 */
#include "support/Fixtures.h"
#include "support/ProcessStatus.h"
#include "support/SettingsFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tm2::test;

namespace {

// The same non-default player path, window position and Show flags go into the file written before
// start-up and into the expected text. The comparison therefore also needs the program to write
// those values back unchanged, while only the song list differs.
QByteArray settingsText(const QString& folder, const QStringList& songs) {
    return SettingsFileBuilder()
        .playerPath(QStringLiteral("/usr/local/bin/mpg123 player"))
        .set(&tm2::Settings::AutoClear, 1)
        .windowPosition(1200, 2400)
        .set(&tm2::Settings::Show2, 0) // the "Year =" line
        .set(&tm2::Settings::Show5, 0)
        .lastPath(folder)
        .songs(songs)
        .text();
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingRewritesTheSettingsFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tagged = dir.filePath(QStringLiteral("tagged song.mp3"));
        const QString untagged = dir.filePath(QStringLiteral("plain.mp3"));
        writeFile(tagged, songBytes(4000, 144, 0xFB,
                                    TagFields{.title = "Title", .artist = "Artist", .genre = 17}));
        writeFile(untagged, songBytes(3000));
        const QString tiny = dir.filePath(QStringLiteral("tiny.mp3"));
        writeFile(tiny, QByteArray(128, 'x'));
        // Six saved entries: tagged twice, a relative "a.mp3" that names no file in the working
        // folder, a 128-byte file, and a path that was never written. Only tagged, untagged,
        // tagged are expected back.
        const QStringList saved = {tagged, untagged,
                                   tagged, QStringLiteral("a.mp3"),
                                   tiny,   dir.filePath(QStringLiteral("gone.mp3"))};
        writeFile(dir.filePath(QStringLiteral("tumblemix2.ini")), settingsText(dir.path(), saved));

        QProcess program;
        // The settings file and the relative "a.mp3" are both taken from this folder.
        program.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TM2_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(program.processId()), 30000);
        QTest::qWait(500);
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // SIGTERM must end the program with a normal exit and code 0. Had the signal killed it,
        // QProcess would report a crash exit.
        QCOMPARE(program.exitCode(), 0);

        // Songs too short, too small or gone are dropped; duplicates stay.
        const QByteArray expected = settingsText(dir.path(), {tagged, untagged, tagged});
        QCOMPARE(readFile(dir.filePath(QStringLiteral("tumblemix2.ini"))), expected);
    }

    // A write past the file size limit fails instead of ending the program.
    void ignoresTheFileSizeSignal() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(QStringLiteral("tumblemix2.ini")), settingsText(dir.path(), {}));
        QProcess program;
        program.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        // An ignored signal is inherited: start the program with the default.
        program.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });
        program.start(QStringLiteral(TM2_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(program.processId()), 30000);
        // The ignored-signal set is read while the process still exists. The result is checked
        // only after waitForFinished, so a failing check still leaves no child running.
        const bool ignored = inSignalSet(program.processId(), "SigIgn:", SIGXFSZ);
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(30000));
        QVERIFY(ignored);
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
