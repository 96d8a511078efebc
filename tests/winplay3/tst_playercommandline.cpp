// The built player's answers on its command line, which need no display.

#include <QProcess>
#include <QTest>

namespace {

// The result of one player run; exitCode stays -1 when the run timed out or did not end normally,
// while out and err hold whatever was written either way.
struct Answer {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the player where no display is to be had.
Answer askPlayer(const QStringList& arguments) {
    // All three variables are removed, so Qt is left with no display to reach; a row passes only
    // if the player answers before it needs one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess player;
    player.setProcessEnvironment(env);
    // WINPLAY3_EXECUTABLE is a string macro naming the built player.
    player.start(QStringLiteral(WINPLAY3_EXECUTABLE), arguments);
    Answer answer;
    // Waits at most 30 seconds; on a timeout ended is false, the output read below may be partial,
    // and exitCode keeps -1.
    const bool ended = player.waitForFinished(30000);
    answer.out = QString::fromLocal8Bit(player.readAllStandardOutput());
    answer.err = QString::fromLocal8Bit(player.readAllStandardError());
    // A crash, as when the display is asked for, counts as no exit code.
    if (ended && player.exitStatus() == QProcess::NormalExit)
        answer.exitCode = player.exitCode();
    return answer;
}

} // namespace

class PlayerCommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty stdoutStart means stdout must be empty, and stderr must match the text in full;
    // "-h" with a song still answers with the help and 0, and an unknown option is named without
    // its dashes or its "=5" value and ends with 1.
    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutStart");
        QTest::addColumn<QString>("stderrText");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                                << QStringLiteral("Usage: ") << QString();
        QTest::newRow("-h, with a song")
            << QStringList{QStringLiteral("-h"), QStringLiteral("a.mp3")} << 0
            << QStringLiteral("Usage: ") << QString();
        // The expected line is joined at compile time from the literal and the TM2_VERSION macro.
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                                   << QStringLiteral("winplay3 " TM2_VERSION "\n") << QString();
        QTest::newRow("an unknown option")
            << QStringList{QStringLiteral("--no-such-option"), QStringLiteral("a.mp3")} << 1
            << QString() << QStringLiteral("winplay3: Unknown option 'no-such-option'.\n");
        QTest::newRow("an unknown option with a value")
            << QStringList{QStringLiteral("--volume=5")} << 1 << QString()
            << QStringLiteral("winplay3: Unknown option 'volume'.\n");
    }
    void answersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutStart);
        QFETCH(QString, stderrText);

        const Answer answer = askPlayer(arguments);
        // On a wrong exit code, stderr is printed, which explains the failure.
        QVERIFY2(answer.exitCode == exitCode, qPrintable(answer.err));
        // An empty prefix would match any output, so that case checks for no output at all
        // instead.
        if (stdoutStart.isEmpty())
            QCOMPARE(answer.out, QString());
        else
            QVERIFY2(answer.out.startsWith(stdoutStart), qPrintable(answer.out));
        QCOMPARE(answer.err, stderrText);
    }

    // The help names the options and the one argument.
    void helpDescribesTheCommandLine() {
        // Only the three fragments must appear; the rest of the help text is free.
        const QString help = askPlayer({QStringLiteral("--help")}).out;
        for (const char* part : {"[PLAYLIST.m3u | SONG.mp3]", "--minimized", "--version"})
            QVERIFY2(help.contains(QLatin1String(part)), part);
    }
};

// The test needs only a core application, so it also runs without a display.
QTEST_GUILESS_MAIN(PlayerCommandLineTest)
#include "tst_playercommandline.moc"
