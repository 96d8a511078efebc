#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tm2::test;

namespace {

// True once the process catches SIGTERM, so that a SIGTERM closes it the
// ordinary way instead of killing it.
bool catchesTerm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

QByteArray settingsText(const QString& folder, const QStringList& songs) {
    QByteArray text =
        "[Winplay3]\r\nPath = /usr/local/bin/mpg123 player\r\n \r\n[Options]\r\n"
        "Remember List = 1\r\nAuto Minimize = 0\r\nAuto Clear = 1\r\nHide Paths = 0\r\n"
        "Dos Lists = 0\r\nAlways On Top = 0\r\nPlayer Icon = 1\r\n \r\n"
        "[Window position]\r\nWindow Top = 1200\r\nWindow Left = 2400\r\n \r\n"
        "[Display Options]\r\nArtist = 1\r\nYear = 0\r\nAlbum = 1\r\nGenre = 1\r\nTime = 0\r\n"
        " \r\n[Last Path]\r\nLast Path = ";
    text += QFile::encodeName(folder) + "\r\n \r\n[Last Playlist]\r\n";
    for (const QString& song : songs)
        text += QFile::encodeName(song) + "\r\n";
    return text;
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
        const QStringList saved = {tagged, untagged,
                                   tagged, QStringLiteral("a.mp3"),
                                   tiny,   dir.filePath(QStringLiteral("gone.mp3"))};
        writeFile(dir.filePath(QStringLiteral("tumblemix2.ini")), settingsText(dir.path(), saved));

        QProcess program;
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
        QCOMPARE(program.exitCode(), 0);

        // Songs too short, too small or gone are dropped; duplicates stay.
        const QByteArray expected = settingsText(dir.path(), {tagged, untagged, tagged});
        QCOMPARE(readFile(dir.filePath(QStringLiteral("tumblemix2.ini"))), expected);
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
