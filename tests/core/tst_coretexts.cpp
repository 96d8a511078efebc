/*
 * Table-driven QTest checks of the core text helpers: numberText and parseNumber for numbers,
 * splitPlaylistLines for line ends, folderFilePath for joining a folder and a file name, and the
 * playlist and folder tables, which keep text only up to a NUL. Each _data slot adds rows that the
 * slot of the same name fetches by column name. That slot then compares one call against the
 * expected value.
 */
#include "core/NumberText.h"
#include "core/SongTables.h"
#include "core/TextLines.h"
#include "core/fs/Paths.h"

#include <QTest>

using namespace tm2;

class CoreTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Values of zero and above are expected with a leading blank in the place where negative
        // values carry their minus sign.
        QTest::newRow("zero") << 0.0 << QStringLiteral(" 0");
        QTest::newRow("one") << 1.0 << QStringLiteral(" 1");
        QTest::newRow("twips") << 19995.0 << QStringLiteral(" 19995");
        QTest::newRow("negative") << -15.0 << QStringLiteral("-15");
        QTest::newRow("fraction") << 0.5 << QStringLiteral(" 0.5");
        QTest::newRow("negative fraction") << -2.25 << QStringLiteral("-2.25");
    }
    void writesNumbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
    }

    void parsesNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("flag") << QStringLiteral(" 1") << 1.0;
        QTest::newRow("no blank") << QStringLiteral("1") << 1.0;
        // Reading stops at the first character that cannot begin a number, so "= 1" gives 0 rather
        // than the 1 after it.
        QTest::newRow("key's blank and value") << QStringLiteral("= 1") << 0.0;
        QTest::newRow("negative") << QStringLiteral(" -120") << -120.0;
        QTest::newRow("plus") << QStringLiteral("+7") << 7.0;
        QTest::newRow("fraction") << QStringLiteral(" 0.75") << 0.75;
        QTest::newRow("point first") << QStringLiteral(".5") << 0.5;
        QTest::newRow("exponent") << QStringLiteral(" 1.5E3") << 1500.0;
        // An "e" with no digits after it adds nothing, leaving 2.
        QTest::newRow("exponent without digits") << QStringLiteral("2e") << 2.0;
        QTest::newRow("trailing text") << QStringLiteral(" 12abc") << 12.0;
        // Blanks inside the digits are skipped, so " 1 2" reads as 12. Letters end the number, so
        // " 12abc" gives 12.
        QTest::newRow("blanks between digits") << QStringLiteral(" 1 2") << 12.0;
        QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("lone sign") << QStringLiteral("-") << 0.0;
        QTest::newRow("lone point") << QStringLiteral(" . ") << 0.0;
    }
    void parsesNumbers() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(parseNumber(text), value);
    }

    void splitsPlaylistLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
        QTest::newRow("lf") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"};
        QTest::newRow("crlf, cr, lf, last without end")
            << QByteArray("a\r\nb\rc\nd") << QList<QByteArray>{"a", "b", "c", "d"};
        // LF followed by CR is two ends, not one. The LF ends "a", the CR ends an empty line, and
        // "b" is the last line.
        QTest::newRow("lf cr is two ends")
            << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
        // The first CR ends "a", and the CR LF after it ends an empty line. A final end adds no
        // further empty line.
        QTest::newRow("cr cr lf") << QByteArray("a\r\r\n") << QList<QByteArray>{"a", ""};
    }
    void splitsPlaylistLines() {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        QCOMPARE(splitPlaylistLines(text), lines);
    }

    void folderFilePath_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("folder without end slash")
            << QStringLiteral("/music") << QStringLiteral("/music/a.mp3");
        QTest::newRow("folder with end slash")
            << QStringLiteral("/music/") << QStringLiteral("/music/a.mp3");
        // With the root as the folder, no second slash is added.
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/a.mp3");
    }
    void folderFilePath() {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(tm2::folderFilePath(folder, QStringLiteral("a.mp3")), path);
    }

    void tablesCutTextsAtTheFirstNul() {
        PlaylistTable table;
        table.append(PlaylistRow{
            .path = QStringLiteral("/m/a.mp3"),
            .title = QStringLiteral("Hello") + QChar(0) + QStringLiteral("xyz"),
            .line = QStringLiteral(" 1. Hello") + QChar(0) + QStringLiteral(" -by- X")});
        // The table keeps only the text before the first NUL, so "Hello", NUL, "xyz" is stored as
        // "Hello". The line is cut the same way.
        QCOMPARE(table.at(0).title, QStringLiteral("Hello"));
        QCOMPARE(table.at(0).line, QStringLiteral(" 1. Hello"));
        FolderTable folder;
        folder.append(FolderRow{.line = QString(QChar(0)) + QStringLiteral("gone")});
        // A NUL as the very first character leaves an empty line.
        QCOMPARE(folder.at(0).line, QString());
    }
};

QTEST_GUILESS_MAIN(CoreTextsTest)
#include "tst_coretexts.moc"
