/*
 * Checks how playlists and inventories are saved: which file name is offered for a folder's
 * listing, what bytes each kind writes, and when a save must fail and leave the target as it was.
 * The fixture folder holds one real song file and a path with no file behind it. It also becomes
 * the working folder, so relative targets land in it. Every save gets the same fixed time, so
 * inventory output can be compared with inventoryText built from the same rows and time.
 */
#include "files/Inventory.h"
#include "files/SaveTarget.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

// Registered so that SaveKind can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(tm2::SaveKind)

namespace {

// One fixed time is passed to every save, so inventory output repeats from run to run and matches
// inventoryText called with the same time.
const QDateTime MadeAt(QDate(2024, 3, 7), QTime(9, 5, 2));

// Runs one save while a FileSizeLimit of the given bytes is in scope; the limit object is
// destroyed only when the function returns, after the save has finished.
bool saveUnderFileSizeLimit(qint64 bytes, const QString& target, const AppState& state,
                            SaveKind kind) {
    const FileSizeLimit limit(bytes);
    return savePlaylistAs(target, state, kind, MadeAt);
}

} // namespace

class TestSaveTarget : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString root_;
    QString song_; // exists
    QString gone_; // does not

    // Builds two rows with blank artists: the first names the existing song and the second a path
    // with no file, so save forms that treat missing files differently can be told apart.
    AppState twoSongs(double dosLists) const {
        AppState state;
        state.settings.DosLists = dosLists;
        state.playlist.append(PlaylistRow{.path = song_, .artist = u" "_s, .time = u" 01:00"_s});
        state.playlist.append(PlaylistRow{.path = gone_, .artist = u" "_s, .time = u" 02:00"_s});
        return state;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // cleanPath drops any trailing slash, so the paths built below and the expected file
        // contents join with exactly one slash.
        root_ = QDir::cleanPath(dir_.path());
        song_ = root_ + u"/song.mp3"_s;
        gone_ = root_ + u"/gone.mp3"_s;
        writeFile(song_, songBytes(300));
        // Relative targets, as in inventoryIsTheListing, resolve against this folder.
        QVERIFY(QDir::setCurrent(root_));
    }

    void patternsAndDefaultNames() {
        QCOMPARE(savePattern(SaveKind::Playlist), u"*.m3u"_s);
        QCOMPARE(savePattern(SaveKind::Inventory), u"*.txt"_s);
        QCOMPARE(defaultSaveName(SaveKind::Playlist), u"playlist.m3u"_s);
        QCOMPARE(defaultSaveName(SaveKind::Inventory), u"inventory.txt"_s);
    }

    // The rows fix several rules. fileIndex is the position in files of the offered name, or -1
    // when the default name is offered. Only names ending in the kind's own extension in lower
    // case are offered. Folder and name join with one slash, even for the root or a folder ending
    // in a slash. Example: a.TXT, b.txt and c.txt for Inventory skip a.TXT and offer b.txt at
    // index 1.
    void offeredName_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("endings");
        QTest::addColumn<SaveKind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        const QStringList m3u{u"m3u"_s};
        const QStringList both{u"m3u"_s, u"txt"_s};
        QTest::newRow("no playlist: the default name")
            << u"/music"_s << QStringList{} << m3u << SaveKind::Playlist << u"/music/playlist.m3u"_s
            << -1;
        QTest::newRow("the first of two playlists")
            << u"/music"_s << QStringList{u"a mix.m3u"_s, u"b.m3u"_s} << m3u << SaveKind::Playlist
            << u"/music/a mix.m3u"_s << 0;
        QTest::newRow("capitals are listed but never offered")
            << u"/music"_s << QStringList{u"LOUD.M3U"_s, u"Mixed.M3u"_s, u"quiet.m3u"_s} << m3u
            << SaveKind::Playlist << u"/music/quiet.m3u"_s << 2;
        QTest::newRow("only capitals: the default name")
            << u"/music"_s << QStringList{u"LOUD.M3U"_s} << m3u << SaveKind::Playlist
            << u"/music/playlist.m3u"_s << -1;
        QTest::newRow("in the root, one slash")
            << u"/"_s << QStringList{} << m3u << SaveKind::Playlist << u"/playlist.m3u"_s << -1;
        QTest::newRow("folder ending in a slash") << u"/music/"_s << QStringList{u"x.m3u"_s} << m3u
                                                  << SaveKind::Playlist << u"/music/x.m3u"_s << 0;
        QTest::newRow("inventory, no text file")
            << u"/music"_s << QStringList{u"NOTES.TXT"_s} << both << SaveKind::Inventory
            << u"/music/inventory.txt"_s << -1;
        QTest::newRow("inventory, the first text file")
            << u"/music"_s << QStringList{u"a.TXT"_s, u"b.txt"_s, u"c.txt"_s} << both
            << SaveKind::Inventory << u"/music/b.txt"_s << 1;
        QTest::newRow("back to playlists, no playlist")
            << u"/music"_s << QStringList{} << both << SaveKind::Playlist
            << u"/music/playlist.m3u"_s << -1;
        QTest::newRow("a text file is not offered where only playlists are")
            << u"/music"_s << QStringList{u"a.txt"_s} << m3u << SaveKind::Playlist
            << u"/music/playlist.m3u"_s << -1;
    }
    void offeredName() {
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QStringList, endings);
        QFETCH(SaveKind, kind);
        QFETCH(QString, path);
        QFETCH(int, index);
        const OfferedTarget offered = offerSaveTarget(folder, files, endings, kind);
        QCOMPARE(offered.path, path);
        QCOMPARE(offered.fileIndex, index);
    }

    // Only the value 1 selects the short form; 0 and 2 both write the paths as stored.
    void playlistFormFollowsDosLists_data() {
        QTest::addColumn<double>("dosLists");
        QTest::addColumn<bool>("shortForm");
        QTest::newRow("0: as stored") << 0.0 << false;
        QTest::newRow("1: short") << 1.0 << true;
        QTest::newRow("2 is not on") << 2.0 << false;
    }
    void playlistFormFollowsDosLists() {
        QFETCH(double, dosLists);
        QFETCH(bool, shortForm);
        const QString target = root_ + u"/saved.m3u"_s;
        QVERIFY(savePlaylistAs(target, twoSongs(dosLists), SaveKind::Playlist, MadeAt));
        const QByteArray song = QFile::encodeName(song_);
        // In the short form the missing song still gets a line, but an empty one; every line ends
        // in CRLF either way.
        const QByteArray gone = shortForm ? QByteArray() : QFile::encodeName(gone_);
        QCOMPARE(readFile(target), song + "\r\n" + gone + "\r\n");
    }

    void inventoryIsTheListing() {
        const QString target = u"listing.txt"_s; // relative: the working folder
        const AppState state = twoSongs(1);
        QVERIFY(savePlaylistAs(target, state, SaveKind::Inventory, MadeAt));
        QCOMPARE(readFile(root_ + u"/listing.txt"_s), inventoryText(state.playlist, MadeAt));
    }

    void emptyPlaylistSavesZeroBytes() {
        const QString target = root_ + u"/empty.m3u"_s;
        // Writing older contents first shows that saving an empty playlist truncates the file
        // rather than skipping the write.
        writeFile(target, "older contents\r\n");
        QVERIFY(savePlaylistAs(target, AppState{}, SaveKind::Playlist, MadeAt));
        QCOMPARE(QFileInfo(target).size(), 0);
    }

    void failedSaveKeepsTheEarlierFile_data() {
        QTest::addColumn<SaveKind>("kind");
        QTest::newRow("playlist") << SaveKind::Playlist;
        QTest::newRow("inventory") << SaveKind::Inventory;
    }
    void failedSaveKeepsTheEarlierFile() {
        QFETCH(SaveKind, kind);
        const QString target = root_ + u"/kept.out"_s;
        const QByteArray earlier = "the earlier file\r\n";
        writeFile(target, earlier);
        AppState state;
        // One hundred copies of the song's path make the output much larger than the 600-byte
        // limit, whichever kind is written.
        for (int i = 0; i < 100; ++i)
            state.playlist.append(PlaylistRow{.path = song_, .artist = u" "_s});
        QVERIFY(!saveUnderFileSizeLimit(600, target, state, kind));
        QCOMPARE(readFile(target), earlier);
        // After the failure, no other file whose name starts with kept is left beside the target.
        QCOMPARE(QDir(root_).entryList({u"kept*"_s}, QDir::Files), QStringList{u"kept.out"_s});
    }

    void targetsThatCannotBeWritten_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << u"@/no such folder/playlist.m3u"_s;
        QTest::newRow("a folder") << u"@"_s;
        QTest::newRow("empty name") << QString();
    }
    void targetsThatCannotBeWritten() {
        QFETCH(QString, target);
        // Every @ is replaced by the fixture folder; the empty name has no @ and stays empty.
        target.replace(u'@', root_);
        QVERIFY(!savePlaylistAs(target, twoSongs(0), SaveKind::Playlist, MadeAt));
        QVERIFY(!savePlaylistAs(target, twoSongs(0), SaveKind::Inventory, MadeAt));
    }

    // Made in the fixture folder: a named pipe, a device node (a copy of
    // /dev/null, where the system lets us make one), and links to them.
    void namesOfWhatIsNoRegularFileAreLeftAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("linkTo");
        QTest::newRow("named pipe") << u"pipe"_s << QString();
        QTest::newRow("link to a named pipe") << u"pipe link"_s << u"pipe"_s;
        QTest::newRow("device node") << u"null"_s << QString();
        QTest::newRow("link to a device node") << u"null link"_s << u"null"_s;
    }
    void namesOfWhatIsNoRegularFileAreLeftAlone() {
        QFETCH(QString, name);
        QFETCH(QString, linkTo);
        const QString pipe = root_ + u"/pipe"_s;
        const QString device = root_ + u"/null"_s;
        // Each data row runs this function again, so the pipe, the device and the links are made
        // only when they are not there yet.
        if (!QFileInfo::exists(pipe))
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Making a character device needs privileges the process may lack; when mknod fails, the
        // row is skipped, pipe rows included.
        if (!QFileInfo::exists(device) &&
            ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
            QSKIP("no device node can be made here");
        const QString target = root_ + u'/' + name;
        if (!linkTo.isEmpty() && !QFileInfo(target).isSymLink())
            QVERIFY(QFile::link(linkTo, target));

        for (const SaveKind kind : {SaveKind::Playlist, SaveKind::Inventory})
            QVERIFY(!savePlaylistAs(target, twoSongs(0), kind, MadeAt));
        struct stat info {};
        // lstat shows that the name is still a link exactly when the row made one, so the failed
        // save did not replace it with a regular file.
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(S_ISLNK(info.st_mode), !linkTo.isEmpty());
        // stat follows any link, to check that the pipe or device it names is still a pipe or a
        // device.
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
    }

    void aLinkToARegularFileReplacesWhatItNames() {
        const QString file = root_ + u"/linked.m3u"_s;
        const QString link = root_ + u"/link.m3u"_s;
        writeFile(file, "old\r\n");
        QVERIFY(QFile::link(file, link));
        // Saving through the link writes the stored form into the file the link names, and the
        // link itself stays a link.
        QVERIFY(savePlaylistAs(link, twoSongs(0), SaveKind::Playlist, MadeAt));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(file), QFile::encodeName(song_ + u"\r\n"_s + gone_ + u"\r\n"_s));
    }
};

QTEST_GUILESS_MAIN(TestSaveTarget)
#include "tst_savetarget.moc"
