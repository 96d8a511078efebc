#include "core/SettingsFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tm2;
using namespace tm2::test;

namespace {

SettingsFileValues sampleValues() {
    SettingsFileValues v;
    v.playerPath = QStringLiteral("/opt/winplay3/winplay3.exe");
    v.options = {1, 0, 0, 1, 0, 1, 1};
    v.windowTop = 1200;
    v.windowLeft = 2400;
    v.show = {1, 0, 1, 1, 0};
    v.lastPath = QStringLiteral("/home/me/Music");
    v.playlistPaths = {QStringLiteral("/home/me/Music/a.mp3"),
                       QStringLiteral("/home/me/Music/a.mp3")};
    return v;
}

const QByteArray SampleText = "[Winplay3]\r\n"
                              "Path = /opt/winplay3/winplay3.exe\r\n"
                              " \r\n"
                              "[Options]\r\n"
                              "Remember List = 1\r\n"
                              "Auto Minimize = 0\r\n"
                              "Auto Clear = 0\r\n"
                              "Hide Paths = 1\r\n"
                              "Dos Lists = 0\r\n"
                              "Always On Top = 1\r\n"
                              "Player Icon = 1\r\n"
                              " \r\n"
                              "[Window position]\r\n"
                              "Window Top = 1200\r\n"
                              "Window Left = 2400\r\n"
                              " \r\n"
                              "[Display Options]\r\n"
                              "Artist = 1\r\n"
                              "Year = 0\r\n"
                              "Album = 1\r\n"
                              "Genre = 1\r\n"
                              "Time = 0\r\n"
                              " \r\n"
                              "[Last Path]\r\n"
                              "Last Path = /home/me/Music\r\n"
                              " \r\n"
                              "[Last Playlist]\r\n"
                              "/home/me/Music/a.mp3\r\n"
                              "/home/me/Music/a.mp3\r\n";

QByteArray withLine(int number, const QByteArray& replacement) {
    QList<QByteArray> lines = SampleText.split('\n');
    lines[number - 1] = replacement + '\r';
    return lines.join('\n');
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesEveryLineInItsPlace() { QCOMPARE(settingsFileText(sampleValues()), SampleText); }

    void withoutRememberingEndsWithTheSectionLine() {
        SettingsFileValues v = sampleValues();
        v.playlistPaths.clear();
        QVERIFY(settingsFileText(v).endsWith("\r\n[Last Playlist]\r\n"));
    }

    void readsBackWhatItWrote() {
        const SettingsFileRead read = parseSettingsFile(SampleText);
        QVERIFY(!read.damaged);
        QCOMPARE(read.playerPath, QStringLiteral("/opt/winplay3/winplay3.exe"));
        const std::array<double, 7> options = {1, 0, 0, 1, 0, 1, 1};
        for (size_t i = 0; i < 7; ++i)
            QCOMPARE(read.options[i], options[i]);
        QCOMPARE(read.windowTop, 1200.0);
        QCOMPARE(read.windowLeft, 2400.0);
        // "Year =" carries the album-title switch and "Album =" the year switch:
        // each comes back into the variable it was written from.
        const std::array<double, 5> show = {1, 0, 1, 1, 0};
        for (size_t i = 0; i < 5; ++i)
            QCOMPARE(read.show[i], show[i]);
        QCOMPARE(read.lastPath, QStringLiteral("/home/me/Music"));
        QCOMPARE(read.playlistPaths, sampleValues().playlistPaths); // duplicates kept
    }

    void handEditedLines_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("option"); // index into options, or -1 for the window top
        QTest::addColumn<double>("value");
        QTest::newRow("key renamed, same length") << 9 << QByteArray("DOS LISTS = 1") << 4 << 1.0;
        QTest::newRow("blank before = removed") << 9 << QByteArray("Dos Lists= 1") << 4 << 1.0;
        QTest::newRow("two characters removed lose a digit")
            << 14 << QByteArray("Window Top 1234") << -1 << 234.0;
        QTest::newRow("no number reads 0") << 11 << QByteArray("Player Icon =yes") << 6 << 0.0;
        QTest::newRow("fraction kept") << 8 << QByteArray("Hide Paths = 0.5") << 3 << 0.5;
        QTest::newRow("2 kept for a grey box") << 10 << QByteArray("Always On Top = 2") << 5 << 2.0;
        QTest::newRow("2.5 kept, its box takes 2")
            << 5 << QByteArray("Remember List = 2.5") << 0 << 2.5;
    }
    void handEditedLines() {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(int, option);
        QFETCH(double, value);
        const SettingsFileRead read = parseSettingsFile(withLine(line, text));
        QVERIFY(!read.damaged);
        if (option < 0)
            QCOMPARE(read.windowTop, value);
        else
            QCOMPARE(read.options[static_cast<size_t>(option)], value);
    }

    void windowPositionRange_data() {
        QTest::addColumn<double>("twips");
        QTest::addColumn<bool>("usable");
        QTest::newRow("negative") << -1.0 << false;
        QTest::newRow("zero") << 0.0 << true;
        QTest::newRow("one below the limit") << 19999.0 << true;
        QTest::newRow("the limit") << 20000.0 << false;
    }
    void windowPositionRange() {
        QFETCH(double, twips);
        QFETCH(bool, usable);
        QCOMPARE(isUsableWindowPosition(twips), usable);
    }

    // A damaged value line keeps what came before it, leaves the rest
    // unread, and still restores the saved songs.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("optionsRead");
        QTest::addColumn<bool>("positionRead");
        QTest::addColumn<int>("pathsRead");
        QTest::newRow("short option line") << withLine(7, "Auto") << 2 << false << 2;
        QTest::newRow("option a check box cannot take")
            << withLine(6, "Auto Minimize = 7") << 1 << false << 2;
        QTest::newRow("option nearest to 3") << withLine(7, "Auto Clear = 2.6") << 2 << false << 2;
        QTest::newRow("option nearest to -1")
            << withLine(5, "Remember List = -0.6") << 0 << false << 2;
        QTest::newRow("display switch a check box cannot take")
            << withLine(21, "Genre = 3") << 7 << true << 2;
        QTest::newRow("short show line") << withLine(20, "Alb") << 7 << true << 2;
        QTest::newRow("cut after the options")
            << SampleText.left(SampleText.indexOf("[Window")) << 7 << false << 0;
        QTest::newRow("only the first line") << QByteArray("[Winplay3]\r\n") << 0 << false << 0;
        QTest::newRow("empty") << QByteArray() << 0 << false << 0;
    }
    void damagedFiles() {
        QFETCH(QByteArray, text);
        QFETCH(int, optionsRead);
        QFETCH(bool, positionRead);
        QFETCH(int, pathsRead);
        const SettingsFileRead read = parseSettingsFile(text);
        QVERIFY(read.damaged);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(read.options[static_cast<size_t>(i)].has_value(), i < optionsRead);
        QCOMPARE(read.windowTop.has_value(), positionRead);
        QVERIFY(!read.lastPath);
        QCOMPARE(read.playlistPaths.size(), pathsRead);
    }

    void lfOnlyIsNotALineEnd() {
        QByteArray text = SampleText;
        text.replace("\r\n", "\n");
        const SettingsFileRead read = parseSettingsFile(text);
        QVERIFY(read.damaged);
        QVERIFY(!read.options[0]);
    }

    void pathsKeepTheirBytes() {
        SettingsFileValues v = sampleValues();
        v.lastPath = QStringLiteral("/m/Motörhead & Co; $(x)");
        v.playlistPaths = {QStringLiteral("/m/Björk/01 Jóga.mp3")};
        const SettingsFileRead read = parseSettingsFile(settingsFileText(v));
        QCOMPARE(read.lastPath, v.lastPath);
        QCOMPARE(read.playlistPaths, v.playlistPaths);
    }

    void restorablePaths() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString big = dir.filePath(QStringLiteral("b.mp3"));
        const QString limit = dir.filePath(QStringLiteral("l.mp3"));
        const QString small = dir.filePath(QStringLiteral("s.mp3"));
        writeFile(big, QByteArray(129, 'x'));
        writeFile(limit, QByteArray(128, 'x'));
        writeFile(small, QByteArray(10, 'x'));
        QVERIFY(isRestorableSongPath(big));
        QVERIFY(!isRestorableSongPath(limit));
        QVERIFY(!isRestorableSongPath(small));
        QVERIFY(!isRestorableSongPath(dir.filePath(QStringLiteral("missing.mp3"))));
        QVERIFY(!isRestorableSongPath(dir.path()));
        // The name ends at no NUL: the bytes before it name another file.
        QVERIFY(!isRestorableSongPath(big + QChar(0) + QStringLiteral("x")));
        // A named pipe is no song, and looking at it must not wait for a writer.
        const QString pipe = dir.filePath(QStringLiteral("pipe.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!isRestorableSongPath(pipe));

        // Relative to the working folder: five characters are too few even
        // for a file that exists, six are enough.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        writeFile(QStringLiteral("a.mp3"), QByteArray(200, 'x'));
        writeFile(QStringLiteral("ab.mp3"), QByteArray(200, 'x'));
        QVERIFY(!isRestorableSongPath(QStringLiteral("a.mp3")));
        QVERIFY(isRestorableSongPath(QStringLiteral("ab.mp3")));
        QDir::setCurrent(previous);
    }

    void writingIsAtomic() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("tumblemix2.ini"));
        QVERIFY(writeSettingsFile(file, sampleValues()));
        QCOMPARE(readFile(file), SampleText);

        // A write that fails part-way (here: the file size limit) keeps the
        // old file whole.
        SettingsFileValues changed = sampleValues();
        changed.playerPath = QStringLiteral("/changed");
        bool written = true;
        {
            const FileSizeLimit limit(100);
            written = writeSettingsFile(file, changed);
        }
        QVERIFY(!written);
        QCOMPARE(readFile(file), SampleText);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("tumblemix2.ini")});
    }

    void unwritableTargetFails() {
        QVERIFY(!writeSettingsFile(QStringLiteral("/nonexistent-folder/tumblemix2.ini"),
                                   sampleValues()));
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
