/*
 * Checks how a playlist row is built from a file path and a SongInfo: the name taken from an
 * untagged file's path, the display line under each set of switches, the stored column values, and
 * the switches read from Settings. Every built row passes through stored, so the tests see the row
 * as a PlaylistTable keeps it.
 */
#include "core/SongTables.h"
#include "playlist/DisplayLine.h"

#include <QTest>

using namespace tm2;
using namespace Qt::StringLiterals;

namespace {

// A tagged song whose fields all differ, so each piece of the line can be told apart. The genre
// number and the title can be varied.
SongInfo taggedSong(int genre = 17, const QString& title = u"Title"_s) {
    Id3v1Tag tag;
    tag.title = title;
    tag.artist = u"Artist"_s;
    tag.album = u"Album"_s;
    tag.year = u"1999"_s;
    tag.comment = u"Comment"_s;
    tag.genre = genre;
    SongInfo song;
    song.tag = tag;
    song.seconds = 187;
    song.time = u" 03:07"_s;
    return song;
}

// A song without a tag, so the row falls back on the file path.
SongInfo untaggedSong() {
    SongInfo song;
    song.time = u" 00:00"_s;
    return song;
}

// The row as the table stores it.
PlaylistRow stored(const PlaylistRow& row) {
    PlaylistTable table;
    table.append(row);
    // Reading the row back through the table is what cuts a line holding a NUL, as the NUL cases
    // expect.
    return table.at(0);
}

// The switch fields run artist, album, year, genre, time; the data row names and the Settings test
// rely on this order.
constexpr DisplaySwitches allOn{true, true, true, true, true};
constexpr DisplaySwitches allOff{false, false, false, false, false};

} // namespace

Q_DECLARE_METATYPE(tm2::SongInfo)
Q_DECLARE_METATYPE(tm2::DisplaySwitches)

class TestDisplayLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void untaggedName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");

        // The name is the last path part without its four-character extension, whatever the
        // extension's case. A three-character path gives an empty name.
        QTest::newRow("full path") << u"/music/My Song.mp3"_s << u"My Song"_s;
        QTest::newRow("nested folders") << u"/a/b/c.mp3"_s << u"c"_s;
        QTest::newRow("upper-case extension") << u"/music/Song.MP3"_s << u"Song"_s;
        QTest::newRow("file in the root") << u"/x.mp3"_s << u"x"_s;
        QTest::newRow("relative path with folder") << u"sub/dir.mp3"_s << u"dir"_s;
        QTest::newRow("relative path without folder is the whole stem")
            << u"song.mp3"_s << u"song"_s;
        QTest::newRow("single-letter relative name") << u"x.mp3"_s << u"x"_s;
        // The search starts before the last character of the stem, so a
        // stem ending in "/" keeps that "/" in the name.
        QTest::newRow("bare extension after a folder") << u"/music/.mp3"_s << u"music/"_s;
        QTest::newRow("shorter than an extension") << u"abc"_s << QString();
    }
    void untaggedName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(tm2::untaggedName(path), name);
    }

    // A tagged line holds the number and title, then " -by- artist", " -from- album", " [year]", "
    // [genre]" and " ( time )" as each switch allows, and ends in a blank unless the time closes
    // it. An untagged line shows the path, or the name under HidePaths, then only " [Unknown]"
    // when the genre switch is on, and the time. Its other switches add nothing.
    void displayLine_data() {
        QTest::addColumn<SongInfo>("song");
        QTest::addColumn<DisplaySwitches>("shown");
        QTest::addColumn<bool>("hidePaths");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("line");

        const SongInfo tagged = taggedSong();
        QTest::newRow("tagged, all on")
            << tagged << allOn << false << 1
            << u" 1. Title -by- Artist -from- Album [1999] [Rock] ( 03:07 )"_s;
        QTest::newRow("tagged, all off keeps the trailing blank")
            << tagged << allOff << false << 1 << u" 1. Title "_s;
        QTest::newRow("tagged, artist off")
            << tagged << DisplaySwitches{false, true, true, true, true} << false << 1
            << u" 1. Title -from- Album [1999] [Rock] ( 03:07 )"_s;
        QTest::newRow("tagged, album switch drops -from- only")
            << tagged << DisplaySwitches{true, false, true, true, true} << false << 1
            << u" 1. Title -by- Artist [1999] [Rock] ( 03:07 )"_s;
        QTest::newRow("tagged, year switch drops the year only")
            << tagged << DisplaySwitches{true, true, false, true, true} << false << 1
            << u" 1. Title -by- Artist -from- Album [Rock] ( 03:07 )"_s;
        QTest::newRow("tagged, time off ends after the genre")
            << tagged << DisplaySwitches{true, true, true, true, false} << false << 1
            << u" 1. Title -by- Artist -from- Album [1999] [Rock] "_s;
        QTest::newRow("tagged, genre 200 is Unknown but the other pieces show")
            << taggedSong(200) << allOn << false << 1
            << u" 1. Title -by- Artist -from- Album [1999] [Unknown] ( 03:07 )"_s;
        QTest::newRow("tagged, HidePaths changes nothing")
            << tagged << allOff << true << 1 << u" 1. Title "_s;
        QTest::newRow("tagged, two-digit number")
            << tagged << allOff << false << 12 << u" 12. Title "_s;
        // The 25 NULs padding the title end the stored line right after "Hello", dropping the
        // other pieces and the trailing blank.
        QTest::newRow("tagged, a line holding a NUL is stored up to it")
            << taggedSong(17, u"Hello"_s + QString(25, QChar(u'\0'))) << allOn << false << 1
            << u" 1. Hello"_s;

        const SongInfo untagged = untaggedSong();
        QTest::newRow("untagged, all on shows the full path")
            << untagged << allOn << false << 1 << u" 1. /music/My Song.mp3 [Unknown] ( 00:00 )"_s;
        QTest::newRow("untagged, HidePaths shows the name")
            << untagged << allOn << true << 1 << u" 1. My Song [Unknown] ( 00:00 )"_s;
        QTest::newRow("untagged, all off")
            << untagged << allOff << false << 1 << u" 1. /music/My Song.mp3 "_s;
        QTest::newRow("untagged, tag switches alone show nothing more")
            << untagged << DisplaySwitches{true, true, true, false, false} << true << 3
            << u" 3. My Song "_s;
        QTest::newRow("untagged, time only")
            << untagged << DisplaySwitches{false, false, false, false, true} << false << 1
            << u" 1. /music/My Song.mp3 ( 00:00 )"_s;
    }
    void displayLine() {
        QFETCH(SongInfo, song);
        QFETCH(DisplaySwitches, shown);
        QFETCH(bool, hidePaths);
        QFETCH(int, number);
        QFETCH(QString, line);
        const PlaylistRow row =
            stored(makePlaylistRow(u"/music/My Song.mp3"_s, song, shown, hidePaths, number));
        QCOMPARE(row.line, line);
    }

    void taggedColumns() {
        const PlaylistRow row =
            stored(makePlaylistRow(u"/music/a.mp3"_s, taggedSong(25), allOff, false, 1));
        QCOMPARE(row.path, u"/music/a.mp3"_s);
        QCOMPARE(row.title, u"Title"_s);
        QCOMPARE(row.artist, u"Artist"_s);
        QCOMPARE(row.album, u"Album"_s);
        QCOMPARE(row.year, u"1999"_s);
        QCOMPARE(row.genre, u"EuroTechno"_s);
        QCOMPARE(row.time, u" 03:07"_s);
        QCOMPARE(row.comment, u"Comment"_s);
    }

    void untaggedColumns_data() {
        QTest::addColumn<bool>("hidePaths");
        QTest::newRow("paths shown") << false;
        QTest::newRow("paths hidden") << true;
    }
    // Untagged columns do not depend on HidePaths: the title is the file name, empty text fields
    // hold one blank, the year holds the "19__" placeholder and the genre is Unknown.
    void untaggedColumns() {
        QFETCH(bool, hidePaths);
        const PlaylistRow row =
            stored(makePlaylistRow(u"/music/My Song.mp3"_s, untaggedSong(), allOn, hidePaths, 1));
        QCOMPARE(row.path, u"/music/My Song.mp3"_s);
        QCOMPARE(row.title, u"My Song"_s);
        QCOMPARE(row.artist, u" "_s);
        QCOMPARE(row.album, u" "_s);
        QCOMPARE(row.year, u"19__"_s);
        QCOMPARE(row.genre, u"Unknown"_s);
        QCOMPARE(row.time, u" 00:00"_s);
        QCOMPARE(row.comment, u" "_s);
    }

    void nulPaddedTitleIsStoredCut() {
        const PlaylistRow row = stored(
            makePlaylistRow(u"/m/a.mp3"_s, taggedSong(17, u"Hello"_s + QString(25, QChar(u'\0'))),
                            allOn, false, 1));
        // Only the NUL-padded title is cut; the other columns keep their values.
        QCOMPARE(row.title, u"Hello"_s);
        QCOMPARE(row.artist, u"Artist"_s);
    }

    void switchesFollowTheSettings() {
        Settings settings;
        // A default Settings turns every switch on.
        const DisplaySwitches start = displaySwitches(settings);
        QVERIFY(start.artist && start.album && start.year && start.genre && start.time);

        // Only 1 counts as on.
        settings.Show1 = 0;
        settings.Show2 = 2;
        settings.Show3 = 1;
        settings.Show4 = -1;
        settings.Show5 = 1;
        // Show1 to Show5 feed artist, album, year, genre and time in that order, so 0, 2 and -1
        // all read as off.
        const DisplaySwitches shown = displaySwitches(settings);
        QCOMPARE(shown.artist, false);
        QCOMPARE(shown.album, false);
        QCOMPARE(shown.year, true);
        QCOMPARE(shown.genre, false);
        QCOMPARE(shown.time, true);
    }
};

QTEST_GUILESS_MAIN(TestDisplayLine)
#include "tst_displayline.moc"
