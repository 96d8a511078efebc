/*
 * Checks Dir1_Change, which reads a folder into AppState. selector.files receives the listed file
 * names, and folder receives one FolderRow per file. A song's row is filled from its tag block, or
 * from its name when it has none, and a playlist's row carries "Playlist" columns. The host
 * receives progress texts, statuses and messages, and through progressDue and letEventsRun it
 * decides which progress texts are built and when the listing stops. init makes a fresh temporary
 * folder for every test.
 */
#include "core/fs/PathCodec.h"
#include "playlist/Statistics.h"
#include "selector/FolderFiles.h"
#include "selector/FolderListing.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// 80,000 bytes at 128 kbit/s: five seconds.
QByteArray song(const std::optional<TagFields>& tag = std::nullopt) {
    // A tagged song asks for 128 fewer bytes, which the tag block makes up, so both kinds stay
    // 80,000 bytes. Compare the 129-byte case below: 1 byte plus the tag.
    return songBytes(tag ? 80000 - 128 : 80000, 144, 0xFB, tag);
}

// A host whose window shows a progress text only when `due`, and which
// asks the listing to stop after `stepsUntilClose` steps (never when -1).
class PacedHost : public RecordingHost {
public:
    bool progressDue() override { return due; }
    // With stepsUntilClose 1, the first call returns true and drops the counter to 0, and the
    // second returns false. -1 is never decremented and always lets the listing go on.
    bool letEventsRun() override { return stepsUntilClose < 0 || stepsUntilClose-- > 0; }

    bool due = true;
    int stepsUntilClose = -1;
};

// Makes `count` empty playlist files, "list00000.m3u" on; playlists are
// listed without being opened, so a full folder lists quickly.
void makePlaylists(const QString& folder, int first, int count) {
    // Numbers are padded to five digits, so name order matches number order. A failing QVERIFY
    // here returns only from this helper; the calling test keeps going.
    for (int i = first; i < first + count; ++i) {
        const QByteArray path =
            pathToBytes(folder + u"/list%1.m3u"_s.arg(i, 5, 10, QLatin1Char('0')));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
}

} // namespace

class TestFolderListing : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> temp_;
    QString folder_;

private Q_SLOTS:
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        folder_ = QDir::cleanPath(temp_->path());
    }

    // Every column of the one row a folder with one file gives. "<path>"
    // stands for the file's full path, "<PATH>" for it in upper case.
    void folderRow_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("columns"); // line, shownLine, title, artist, album,
                                                  // year, comment, genreCode, time
        const TagFields alpha{"Alpha", "Ann", "First", "2001", "note", 17, ' '};
        // A tagged row's line is "\"title\" by artist", and its shown line is the title.
        QTest::newRow("tagged") << u"a.mp3"_s << song(alpha)
                                << QStringList{u"\"Alpha\" by Ann"_s,
                                               u"Alpha"_s,
                                               u"Alpha"_s,
                                               u"Ann"_s,
                                               u"First"_s,
                                               u"2001"_s,
                                               u"note"_s,
                                               u"17"_s,
                                               u" 00:05"_s};
        // An untagged row uses the base name for both lines and holds its full path in the title
        // column. Its year shows as "19__" and its genre code as -1.
        QTest::newRow("untagged") << u"Plain Song.mp3"_s << song()
                                  << QStringList{u"Plain Song"_s, u"Plain Song"_s, u"<path>"_s,
                                                 u" "_s,          u" "_s,          u"19__"_s,
                                                 u" "_s,          u"-1"_s,         u" 00:05"_s};
        QTest::newRow("upper-case MP3 is a song") << u"LOUD.MP3"_s << song(alpha)
                                                  << QStringList{u"\"Alpha\" by Ann"_s,
                                                                 u"Alpha"_s,
                                                                 u"Alpha"_s,
                                                                 u"Ann"_s,
                                                                 u"First"_s,
                                                                 u"2001"_s,
                                                                 u"note"_s,
                                                                 u"17"_s,
                                                                 u" 00:05"_s};
        // A playlist row appends " - [Playlist]" to its name, keeps its upper-cased path as title,
        // and reads "Playlist" in every other column.
        QTest::newRow("playlist") << u"mix.m3u"_s << QByteArray("a.mp3\r\n")
                                  << QStringList{
                                         u"mix - [Playlist]"_s, u"mix"_s,      u"<PATH>"_s,
                                         u"Playlist"_s,         u"Playlist"_s, u"Playlist"_s,
                                         u"Playlist"_s,         u"-1"_s,       u"Playlist"_s};
        QTest::newRow("upper-case M3U is a playlist")
            << u"Party.M3U"_s << QByteArray()
            << QStringList{u"Party - [Playlist]"_s, u"Party"_s,    u"<PATH>"_s,
                           u"Playlist"_s,           u"Playlist"_s, u"Playlist"_s,
                           u"Playlist"_s,           u"-1"_s,       u"Playlist"_s};
        const TagFields nulTitle{"Hello", "Bob", "Second", "1999", "", 255, '\0'};
        // NUL padding ends a field without adding blanks. The empty comment padded with NULs comes
        // out empty, while the blank title below, padded with blanks, keeps one blank.
        QTest::newRow("NUL-padded fields show whole") << u"n.mp3"_s << song(nulTitle)
                                                      << QStringList{u"\"Hello\" by Bob"_s,
                                                                     u"Hello"_s,
                                                                     u"Hello"_s,
                                                                     u"Bob"_s,
                                                                     u"Second"_s,
                                                                     u"1999"_s,
                                                                     QString(),
                                                                     u"255"_s,
                                                                     u" 00:05"_s};
        TagFields nulArtist = alpha;
        nulArtist.artist = QByteArray("Ann") + QByteArray(27, '\0');
        QTest::newRow("NUL-padded artist ends the line after it")
            << u"r.mp3"_s << song(nulArtist)
            << QStringList{u"\"Alpha\" by Ann"_s,
                           u"Alpha"_s,
                           u"Alpha"_s,
                           u"Ann"_s,
                           u"First"_s,
                           u"2001"_s,
                           u"note"_s,
                           u"17"_s,
                           u" 00:05"_s};
        const TagFields blankTitle{"", "Ann", "First", "2001", "note", 0, ' '};
        QTest::newRow("blank title keeps one blank")
            << u"b.mp3"_s << song(blankTitle)
            << QStringList{u"\" \" by Ann"_s, u" "_s,    u" "_s, u"Ann"_s,   u"First"_s,
                           u"2001"_s,         u"note"_s, u"0"_s, u" 00:05"_s};
        // Only 129 bytes, even with a tag at the end, count as untagged, and the time reads 00:00.
        QTest::newRow("129 bytes ending in a tag block are untagged")
            << u"tiny.mp3"_s << songBytes(1, 144, 0xFB, alpha)
            << QStringList{u"tiny"_s, u"tiny"_s, u"<path>"_s, u" "_s,     u" "_s,
                           u"19__"_s, u" "_s,    u"-1"_s,     u" 00:00"_s};
    }
    void folderRow() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, columns);
        // Placeholders are filled in after writing, because the path is only known then.
        const QString path = writeSong(folder_, fileName, bytes);
        for (QString& column : columns) {
            column.replace(u"<path>"_s, path);
            column.replace(u"<PATH>"_s, path.toUpper());
        }

        AppState state;
        RecordingHost host;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        QCOMPARE(state.selector.files, QStringList{fileName});
        QCOMPARE(state.folder.count(), 1);
        const FolderRow& row = state.folder.at(0);
        const QStringList got{row.line, row.shownLine, row.title,     row.artist, row.album,
                              row.year, row.comment,   row.genreCode, row.time};
        QCOMPARE(got, columns);
        QCOMPARE(folderRowPath(state, 0), path);
    }

    // Left out are cover.jpg, the hidden song, the folder named like a song and the symlink to a
    // missing file. The link to b.mp3 is kept. Each of the four listed files gives one progress
    // text at a quarter step. The playlist is not counted among the three songs, and the old
    // selection and current row are reset for the new rows.
    void listsSongsAndPlaylistsInNameOrderWithProgress() {
        writeSong(folder_, u"b.mp3"_s, song());
        writeFile(folder_ + u"/A.m3u"_s, "x\r\n");
        writeSong(folder_, u"c.MP3"_s, song());
        writeFile(folder_ + u"/cover.jpg"_s, "jpeg");
        writeSong(folder_, u".hidden.mp3"_s, song());
        QVERIFY(QDir(folder_).mkdir(u"folder.mp3"_s));
        QVERIFY(QFile::link(folder_ + u"/b.mp3"_s, folder_ + u"/linked.mp3"_s));
        QVERIFY(QFile::link(folder_ + u"/gone"_s, folder_ + u"/broken.mp3"_s));

        AppState state;
        state.folderList.selected = {true, true};
        state.folderList.currentIndex = 1;
        RecordingHost host;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        QCOMPARE(state.selector.folderPath, folder_);
        QCOMPARE(state.selector.files,
                 (QStringList{u"A.m3u"_s, u"b.mp3"_s, u"c.MP3"_s, u"linked.mp3"_s}));
        QCOMPARE(
            host.progress,
            (QStringList{u" Scanning  25% done. A.m3u"_s, u" Scanning  50% done. b.mp3"_s,
                         u" Scanning  75% done. c.MP3"_s, u" Scanning  100% done. linked.mp3"_s}));
        QCOMPARE(host.statuses,
                 (QStringList{u"Ready..."_s, u" 3 songs total. Total Time : 00:00:15"_s}));
        QCOMPARE(state.folder.count(), 4);
        QCOMPARE(state.folderList.currentIndex, -1);
        QCOMPARE(state.folderList.selected, std::vector<bool>(4, false));
    }

    // A playlist's line count is kept for one listing only: listing the
    // folder again reads it anew, even with its size and time unchanged.
    void aNewListingCountsPlaylistsAnew() {
        const QString list = folder_ + u"/mix.m3u"_s;
        writeFile(list, "a\r\nb\r\n");
        AppState state;
        RecordingHost host;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        state.folderList.currentIndex = 0;
        QCOMPARE(basicStatsText(state), u"Playlist \"mix\" contains 2 songs."_s);

        // The new text has the same 6 bytes as the old one. Restoring both file times makes it
        // look untouched, so the count stays 2 until the next listing reads three lines ended by
        // lone "\r".
        struct stat before {};
        QCOMPARE(::stat(pathToBytes(list).constData(), &before), 0);
        writeFile(list, "a\rb\rc\r");
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, pathToBytes(list).constData(), times, 0), 0);
        QCOMPARE(basicStatsText(state), u"Playlist \"mix\" contains 2 songs."_s);

        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        state.folderList.currentIndex = 0;
        QCOMPARE(basicStatsText(state), u"Playlist \"mix\" contains 3 songs."_s);
    }

    void emptyFolderGivesAnEmptyList() {
        AppState state;
        // The stale row is removed. No progress text is shown, but both statuses still come.
        state.folder.append(FolderRow{.line = u"old"_s});
        RecordingHost host;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        QCOMPARE(state.folder.count(), 0);
        QVERIFY(host.progress.isEmpty());
        QCOMPARE(host.statuses,
                 (QStringList{u"Ready..."_s, u" 0 songs total. Total Time : 00:00:00"_s}));
    }

    void recursiveGatherMovesOnlyTheFileList() {
        writeSong(folder_, u"a.mp3"_s, song());
        AppState state;
        // While gathering recursively, only selector.files is replaced. The rows and the host are
        // left alone.
        state.gatheringRecursively = true;
        state.folder.append(FolderRow{.line = u"kept"_s});
        RecordingHost host;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        QCOMPARE(state.selector.files, QStringList{u"a.mp3"_s});
        QCOMPARE(state.folder.count(), 1);
        QCOMPARE(state.folder.at(0).line, u"kept"_s);
        QVERIFY(host.statuses.isEmpty());
        QVERIFY(host.progress.isEmpty());
    }

    // Progress texts are built only when the window would show them; a
    // window being closed ends the listing, which keeps the rows it read.
    void theWindowPacesTheListing_data() {
        QTest::addColumn<bool>("due");
        QTest::addColumn<int>("stepsUntilClose");
        QTest::addColumn<QStringList>("progress");
        QTest::addColumn<QStringList>("rows");
        const QStringList every{u" Scanning  33% done. a.mp3"_s, u" Scanning  66% done. b.mp3"_s,
                                u" Scanning  100% done. c.mp3"_s};
        QTest::newRow("every text due")
            << true << -1 << every << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("no text due")
            << false << -1 << QStringList{} << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("closed after two songs")
            << true << 1 << every.mid(0, 2) << QStringList{u"a"_s, u"b"_s};
    }
    // With stepsUntilClose 1, the listing is stopped after b is read, so it keeps rows a and b and
    // their two progress texts. The selection is sized to the rows actually read.
    void theWindowPacesTheListing() {
        QFETCH(bool, due);
        QFETCH(int, stepsUntilClose);
        QFETCH(QStringList, progress);
        QFETCH(QStringList, rows);
        for (const QString& name : {u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s})
            writeSong(folder_, name, song());
        AppState state;
        PacedHost host;
        host.due = due;
        host.stepsUntilClose = stepsUntilClose;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        QCOMPARE(host.progress, progress);
        QStringList lines;
        for (const FolderRow& row : state.folder.rows())
            lines.append(row.line);
        QCOMPARE(lines, rows);
        QCOMPARE(state.folderList.selected.size(), size_t(rows.size()));
    }

    // A folder holds more files than a list can: the first 32767 are listed
    // and the user is told, in the words a full playlist is told in.
    void aFolderBeyondTheListsSizeIsCutAndSaysSo() {
        // Exactly 32767 files fill the list without a message. Two more are then listed in full in
        // selector.files, but rows stop at list32766. The host is reused, so the one message comes
        // from the second listing.
        makePlaylists(folder_, 0, 32767);
        AppState state;
        RecordingHost host;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        QCOMPARE(state.folder.count(), 32767);
        QCOMPARE(host.messages, QStringList{});

        makePlaylists(folder_, 32767, 2);
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        QCOMPARE(state.selector.files.size(), 32769);
        QCOMPARE(state.folder.count(), 32767);
        QCOMPARE(state.folder.at(32766).shownLine, u"list32766"_s);
        QCOMPARE(host.messages,
                 QStringList{u"Uh-oh...|The folder list is full: it holds at most 32767 songs.  "
                             "Only the first 32767 files of this folder are listed."_s});
    }

    void folderThatCannotBeReadChangesNothing_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing") << u"/missing"_s;
        QTest::newRow("a file") << u"/a.mp3"_s;
    }
    // A missing path and a regular file both make Dir1_Change return false. The folder path, file
    // list and rows from the earlier listing all stay as they were.
    void folderThatCannotBeReadChangesNothing() {
        QFETCH(QString, target);
        writeSong(folder_, u"a.mp3"_s, song());
        AppState state;
        RecordingHost host;
        QVERIFY(tm2::Dir1_Change(state, host, folder_));
        const QString before = state.folder.at(0).line;
        QVERIFY(!tm2::Dir1_Change(state, host, folder_ + target));
        QCOMPARE(state.selector.folderPath, folder_);
        QCOMPARE(state.selector.files, QStringList{u"a.mp3"_s});
        QCOMPARE(state.folder.at(0).line, before);
    }
};

QTEST_GUILESS_MAIN(TestFolderListing)
#include "tst_folderlisting.moc"
