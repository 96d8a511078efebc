/*
 * Checks the inventory listing built from a playlist table: a boxed head with the date and time, a
 * right-aligned count and total time, then one entry per row, with lines ending in CR LF.
 * inventoryText builds the bytes, writeInventory must put the same bytes on a device, and
 * saveInventoryFile must replace a file with them. Rows come from the tagged and untagged helpers,
 * and every listing is made at the fixed moment MadeAt, so the expected text can be spelled out in
 * full.
 */
#include "files/Inventory.h"
#include "support/Fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// A fixed moment, so the header text compares equal; it prints month first, as 03-07-2024.
const QDateTime MadeAt(QDate(2024, 3, 7), QTime(9, 5, 2));

// Five head lines, with the box drawn around the 44-character text that headerTextIs44Characters
// checks.
const QByteArray Head = " \r\n"
                        "     Tumblemix 2\r\n"
                        "     +--------------------------------------------+\r\n"
                        "     | Inventory Listing on 03-07-2024 @ 09:05:02 |\r\n"
                        "     +--------------------------------------------+\r\n";
const QByteArray TwoBlankLines = " \r\n \r\n";

// A row with every tag filled. Its line field always starts with " 1. ", yet wholeListings expects
// entries numbered by position, so the printed numbers do not come from that field.
PlaylistRow tagged(const QString& title, const QString& time, const QString& comment = u"Nice"_s) {
    return PlaylistRow{.path = u"/music/"_s + title + u".mp3"_s,
                       .title = title,
                       .artist = u"Ann"_s,
                       .album = u"One"_s,
                       .year = u"1999"_s,
                       .genre = u"Rock"_s,
                       .time = time,
                       .comment = comment,
                       .line = u" 1. "_s + title};
}

// A row as left without tags: blank artist, album and comment, and a time kept in its raw form,
// leading blank included.
PlaylistRow untagged(const QString& path, const QString& time) {
    return PlaylistRow{.path = path,
                       .title = u"name"_s,
                       .artist = u" "_s,
                       .album = u" "_s,
                       .year = u"19__"_s,
                       .genre = u"Unknown"_s,
                       .time = time,
                       .comment = u" "_s,
                       .line = u" 1. "_s + path};
}

PlaylistTable tableOf(const QList<PlaylistRow>& rows) {
    PlaylistTable table;
    for (const PlaylistRow& row : rows)
        table.append(row);
    return table;
}

} // namespace

class TestInventory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerTextIs44Characters_data() {
        QTest::addColumn<QDateTime>("madeAt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("morning") << MadeAt << u" Inventory Listing on 03-07-2024 @ 09:05:02 "_s;
        QTest::newRow("24-hour clock") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                                       << u" Inventory Listing on 12-31-1999 @ 23:59:59 "_s;
        QTest::newRow("midnight") << QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0))
                                  << u" Inventory Listing on 01-01-2030 @ 00:00:00 "_s;
    }
    void headerTextIs44Characters() {
        QFETCH(QDateTime, madeAt);
        QFETCH(QString, expected);
        QCOMPARE(inventoryHeaderText(madeAt), expected);
        // The width stays at 44 for any date: each field is zero-padded and the hour is in 24-hour
        // form, as the 23:59:59 and 00:00:00 rows show.
        QCOMPARE(expected.size(), 44);
    }

    void wholeListings_data() {
        QTest::addColumn<QList<PlaylistRow>>("rows");
        QTest::addColumn<QByteArray>("expected");

        // The count line is right-aligned to 51 columns: 29 blanks stand before "0 files, Time
        // 00:00:00", which is 22 characters long.
        QTest::newRow("empty playlist: the head alone")
            << QList<PlaylistRow>{}
            << Head + "                             0 files, Time 00:00:00\r\n" + TwoBlankLines;

        // The word stays "files" for one song. A tagged entry takes five lines: title and artist,
        // album, then year, genre and time, then the comment in brackets, then a blank line.
        QTest::newRow("one tagged song: plural stays")
            << QList<PlaylistRow>{tagged(u"Alpha"_s, u" 03:07"_s)}
            << Head + "                             1 files, Time 00:03:07\r\n" + TwoBlankLines +
                   " 1.  \"Alpha\" by Ann\r\n"
                   "     From: One\r\n"
                   "     (c) 1999, Rock, Track Time: 03:07\r\n"
                   "     [Nice]\r\n"
                   " \r\n";

        // An untagged entry takes three lines. The time follows "Track Time:" directly, with the
        // blank it was stored with.
        QTest::newRow("untagged song: its path and time")
            << QList<PlaylistRow>{untagged(u"/music/Plain Song.mp3"_s, u" 00:10"_s)}
            << Head + "                             1 files, Time 00:00:10\r\n" + TwoBlankLines +
                   " 1.  /music/Plain Song.mp3\r\n"
                   "     Track Time: 00:10\r\n"
                   " \r\n";

        // Times add up past the hour: 125:00 and 00:05 make 125 minutes 5 seconds, which is
        // 02:05:05. A one-blank comment shows as [ ] and an empty one as [].
        QTest::newRow("125 minutes and a blank and an empty comment")
            << QList<PlaylistRow>{tagged(u"Long"_s, u" 125:00"_s, u" "_s),
                                  tagged(u"Bare"_s, u" 00:05"_s, QString())}
            << Head + "                             2 files, Time 02:05:05\r\n" + TwoBlankLines +
                   " 1.  \"Long\" by Ann\r\n"
                   "     From: One\r\n"
                   "     (c) 1999, Rock, Track Time: 125:00\r\n"
                   "     [ ]\r\n"
                   " \r\n"
                   " 2.  \"Bare\" by Ann\r\n"
                   "     From: One\r\n"
                   "     (c) 1999, Rock, Track Time: 00:05\r\n"
                   "     []\r\n"
                   " \r\n";

        // 6000:00 and 1:01 sum to 6001 minutes 1 second, which is 100:01:01. The hours take three
        // digits, and the line loses one leading blank to stay 51 columns wide.
        QTest::newRow("hours beyond two digits")
            << QList<PlaylistRow>{untagged(u"/m/a.mp3"_s, u" 6000:00"_s),
                                  untagged(u"/m/b.mp3"_s, u" 1:01"_s)}
            << Head + "                            2 files, Time 100:01:01\r\n" + TwoBlankLines +
                   " 1.  /m/a.mp3\r\n"
                   "     Track Time: 6000:00\r\n"
                   " \r\n"
                   " 2.  /m/b.mp3\r\n"
                   "     Track Time: 1:01\r\n"
                   " \r\n";

        // A time of "Playlist" adds nothing, so the total is 62:05 alone, which is 01:02:05.
        QTest::newRow("a playlist row of the folder list counts no time")
            << QList<PlaylistRow>{untagged(u"/m/mix.m3u"_s, u"Playlist"_s),
                                  untagged(u"/m/b.mp3"_s, u" 62:05"_s)}
            << Head + "                             2 files, Time 01:02:05\r\n" + TwoBlankLines +
                   " 1.  /m/mix.m3u\r\n"
                   "     Track Time:Playlist\r\n"
                   " \r\n"
                   " 2.  /m/b.mp3\r\n"
                   "     Track Time: 62:05\r\n"
                   " \r\n";

        // When the artist is a single blank, the entry falls back to the path even though title
        // and album are set.
        PlaylistRow blankArtist = tagged(u"Nobody"_s, u" 01:00"_s);
        blankArtist.artist = u" "_s;
        PlaylistRow latin = tagged(u"Caf\u00e9"_s, u" 01:00"_s, u"\u201cHi\u201d \u2013 5\u20ac"_s);
        latin.path = u"/m/\u00fc.mp3"_s;
        latin.artist = u"Bj\u00f6rk"_s;
        // A file name byte that is not UTF-8 arrives as a lone surrogate.
        PlaylistRow untaggedLatin =
            untagged(u"/m/\u00fc \u266b \U0001F3B5 "_s + QChar(0xDCE9) + u".mp3"_s, u" 01:00"_s);
        // Tag texts come out as UTF-8, while the lone surrogate in the path comes back as the
        // single raw byte shown in the expected text.
        QTest::newRow("blank artist lists the path; tag texts UTF-8, paths their own bytes")
            << QList<PlaylistRow>{blankArtist, latin, untaggedLatin}
            << Head + "                             3 files, Time 00:03:00\r\n" + TwoBlankLines +
                   " 1.  /music/Nobody.mp3\r\n"
                   "     Track Time: 01:00\r\n"
                   " \r\n"
                   " 2.  \"Caf\xc3\xa9\" by Bj\xc3\xb6rk\r\n"
                   "     From: One\r\n"
                   "     (c) 1999, Rock, Track Time: 01:00\r\n"
                   "     [\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x93 5\xe2\x82\xac]\r\n"
                   " \r\n"
                   " 3.  /m/\xc3\xbc \xe2\x99\xab \xf0\x9f\x8e\xb5 \xe9.mp3\r\n"
                   "     Track Time: 01:00\r\n"
                   " \r\n";
    }
    void wholeListings() {
        QFETCH(QList<PlaylistRow>, rows);
        QFETCH(QByteArray, expected);
        const PlaylistTable table = tableOf(rows);
        QCOMPARE(inventoryText(table, MadeAt), expected);

        // The device writer must give the same bytes as the text builder, so the two cannot drift
        // apart.
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(writeInventory(buffer, table, MadeAt));
        QCOMPARE(buffer.data(), expected);
    }

    // With ten entries the prefix " 10. " is one character wider, and the tenth entry's later
    // lines indent by six blanks instead of five. Nine minutes plus 02:30 total 00:11:30.
    void tenSongsWidenTheLastPrefix() {
        QList<PlaylistRow> rows;
        for (int i = 1; i <= 9; ++i)
            rows.append(untagged(u"/m/%1.mp3"_s.arg(i), u" 01:00"_s));
        rows.append(tagged(u"Tenth"_s, u" 02:30"_s));
        const QByteArray text = inventoryText(tableOf(rows), MadeAt);

        QVERIFY(text.contains("\r\n                            10 files, Time 00:11:30\r\n"));
        QVERIFY(text.endsWith(" 9.  /m/9.mp3\r\n"
                              "     Track Time: 01:00\r\n"
                              " \r\n"
                              " 10.  \"Tenth\" by Ann\r\n"
                              "      From: One\r\n"
                              "      (c) 1999, Rock, Track Time: 02:30\r\n"
                              "      [Nice]\r\n"
                              " \r\n"));
        // 8 head lines, nine entries of three lines and one of five.
        QCOMPARE(text.count("\r\n"), 8 + 9 * 3 + 5);
        // Equal counts mean no bare LF is written: each LF belongs to a CR LF.
        QCOMPARE(text.count('\n'), text.count("\r\n"));
    }

    void savedListingReplacesTheTarget() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A name that is not UTF-8 ("invent\xE9.txt") is saved under its bytes.
        const QString target = dir.path() + u"/invent"_s + QChar(0xDCE9) + u".txt"_s;
        // 5000 bytes of x are far longer than the listing, so equal contents below show the file
        // was replaced and not overwritten in place with an old tail left behind.
        writeFile(target, QByteArray(5000, 'x'));
        const PlaylistTable table = tableOf({tagged(u"Alpha"_s, u" 03:07"_s)});
        QVERIFY(saveInventoryFile(target, table, MadeAt));
        QCOMPARE(readFile(target), inventoryText(table, MadeAt));
        const QByteArray byBytes = QFile::encodeName(dir.path()) + "/invent\xe9.txt";
        // access with the raw name shows the file was created under the byte form of the surrogate
        // name.
        QCOMPARE(::access(byBytes.constData(), F_OK), 0);
        // Once the folder is gone, saving into a folder below it must fail.
        removeFolderTree(dir.path());
        QVERIFY(!saveInventoryFile(dir.filePath(u"missing/inventory.txt"_s), table, MadeAt));
    }
};

QTEST_GUILESS_MAIN(TestInventory)
#include "tst_inventory.moc"
