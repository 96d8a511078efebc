/*
 * Checks M3U playlist writing, saving and importing, and ShortPath, against song files made in a
 * temporary folder that is also the working folder for the run. The writer emits one path per line
 * ending in CR LF, either as stored or in short form, and saveM3uFile either replaces a target
 * whole or leaves it untouched. importPlaylistFile reads a list, keeps lines that name an existing
 * song file, appends them to the AppState playlist, then renumbers the rows and reports through
 * RecordingHost. The tests rely on initTestCase for the fixture files and the working folder.
 */
#include "core/fs/PathCodec.h"
#include "files/M3u.h"
#include "files/ShortPath.h"
#include "playlist/Statistics.h"
#include "support/Fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Five true switches, so every display option is on for each import.
constexpr DisplaySwitches allOn{true, true, true, true, true};

// Runs `action` while files may grow to `bytes` at most.
template <class Action> auto withFileSizeLimit(qint64 bytes, Action action) {
    // The limit lives only until action returns, since it is destroyed when this function ends.
    const FileSizeLimit limit(bytes);
    return action();
}

QStringList pathsOf(const AppState& state) {
    return playlistPaths(state.playlist);
}

} // namespace

class TestM3u : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString root_;
    QString previousFolder_;

    // "@" in a fixture text stands for the fixture folder.
    QString at(QString text) const { return text.replace(u'@', root_); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        root_ = QDir::cleanPath(dir_.path());
        // The working folder is saved first so cleanupTestCase can restore it.
        previousFolder_ = QDir::currentPath();
        // From here on, relative names in the tests, such as lists/near.mp3, resolve against
        // root_.
        QVERIFY(QDir::setCurrent(root_));
        writeFile(at(u"@/a.mp3"_s), songBytes(200));
        writeFile(at(u"@/ab.mp3"_s), songBytes(200));
        // s128 and s129 sit on either side of the import's size cutoff, and a.mp3 and ab.mp3 on
        // either side of its name-length cutoff.
        writeFile(at(u"@/s128.mp3"_s), songBytes(128));
        writeFile(at(u"@/s129.mp3"_s), songBytes(129));
        writeFile(at(u"@/with blank.mp3"_s), songBytes(400));
        QVERIFY(QDir(root_).mkpath(u"lists"_s));
        // A folder with a song's name, so imports must check that the path is a file and not only
        // that the name exists.
        QVERIFY(QDir(root_).mkpath(u"folder.mp3"_s));
        // near.mp3 lives only beside the lists and both.mp3 lives in both places, which shows
        // which folder an import tries first.
        writeFile(at(u"@/lists/near.mp3"_s), songBytes(300));
        writeFile(at(u"@/lists/#near.mp3"_s), songBytes(300));
        writeFile(at(u"@/both.mp3"_s), songBytes(300));
        writeFile(at(u"@/lists/both.mp3"_s), songBytes(300));
    }
    void cleanupTestCase() {
        // The working folder must move out of root_ before the tree is removed.
        QDir::setCurrent(previousFolder_);
        removeFolderTree(root_);
    }

    void shortPathIsThePathOfWhatExists_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file") << u"@/ab.mp3"_s << u"@/ab.mp3"_s;
        QTest::newRow("folder") << u"@/lists"_s << u"@/lists"_s;
        QTest::newRow("blank in name") << u"@/with blank.mp3"_s << u"@/with blank.mp3"_s;
        // A relative path stays relative; ShortPath does not make it absolute.
        QTest::newRow("relative, from the working folder")
            << u"lists/near.mp3"_s << u"lists/near.mp3"_s;
        // A missing path and the empty path both give an empty string.
        QTest::newRow("missing") << u"@/gone.mp3"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void shortPathIsThePathOfWhatExists() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ShortPath(at(path)), at(expected));
    }

    void shortPathHasNoLengthLimit() {
        const QString deep =
            root_ + u"/a folder name well beyond sixty-three characters of length"_s;
        QVERIFY(QDir().mkpath(deep));
        const QString song = deep + u"/and a song with a long name as well.mp3"_s;
        writeFile(song, songBytes(200));
        QVERIFY(song.size() > 63);
        QCOMPARE(ShortPath(song), song);

        // Nor the limit of one system call.
        const QString far = makeLongFolder(deep, 5000) + u"/far.mp3"_s;
        writeFile(far, songBytes(200));
        // The byte form is longer than PATH_MAX, yet ShortPath still returns the path unchanged.
        QVERIFY(pathToBytes(far).size() > PATH_MAX);
        QCOMPARE(ShortPath(far), far);
    }

    void writerLines_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("shortForm");
        QTest::addColumn<QByteArray>("expected");
        // No paths give zero bytes, with no header and no line end.
        QTest::newRow("no songs: no bytes") << QStringList{} << false << QByteArray();
        QTest::newRow("no songs, short form") << QStringList{} << true << QByteArray();
        QTest::newRow("three paths as stored")
            << QStringList{u"/m/one.mp3"_s, u"/m/two songs.mp3"_s, u"rel.mp3"_s} << false
            << QByteArray("/m/one.mp3\r\n/m/two songs.mp3\r\nrel.mp3\r\n");
        QTest::newRow("as stored, even when missing")
            << QStringList{u"@/gone.mp3"_s} << false << QByteArray("@/gone.mp3\r\n");
        // In short form a missing song still keeps its line, left empty, so line positions match
        // the input.
        QTest::newRow("short form: missing songs give empty lines")
            << QStringList{u"@/ab.mp3"_s, u"@/gone.mp3"_s, u"@/with blank.mp3"_s} << true
            << QByteArray("@/ab.mp3\r\n\r\n@/with blank.mp3\r\n");
        QTest::newRow("same song twice") << QStringList{u"/m/x.mp3"_s, u"/m/x.mp3"_s} << false
                                         << QByteArray("/m/x.mp3\r\n/m/x.mp3\r\n");
        QTest::newRow("file system bytes kept")
            << QStringList{u"/m/M\u00fcller \u266b.mp3"_s} << false
            << QByteArray("/m/M\xc3\xbcller \xe2\x99\xab.mp3\r\n");
    }
    void writerLines() {
        QFETCH(QStringList, paths);
        QFETCH(bool, shortForm);
        QFETCH(QByteArray, expected);
        for (QString& path : paths)
            path = at(path);
        // The expected bytes get the root's file-system bytes, the same form the writer uses.
        expected.replace('@', QFile::encodeName(root_));
        const PathForm form = shortForm ? PathForm::Short : PathForm::AsStored;

        QCOMPARE(m3uText(paths, form), expected);
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(writeM3u(buffer, paths, form));
        QCOMPARE(buffer.data(), expected);
    }

    void writerReportsADeviceThatTakesNothing() {
        QBuffer closed;
        // A QBuffer that was never opened takes no bytes, and writeM3u must report that as a
        // failure.
        QVERIFY(!writeM3u(closed, {u"/m/one.mp3"_s}, PathForm::AsStored));
    }

    void saveReplacesTheTargetNeverAppends() {
        const QString target = root_ + u"/replaced.m3u"_s;
        // The earlier text is longer than the new one, so any leftover tail would show.
        writeFile(target, "an earlier, much longer playlist file\r\n/x/y.mp3\r\n");
        QVERIFY(saveM3uFile(target, {u"/m/a.mp3"_s}, PathForm::AsStored));
        QCOMPARE(readFile(target), QByteArray("/m/a.mp3\r\n"));
        // An empty list still saves, leaving an empty file rather than no file.
        QVERIFY(saveM3uFile(target, {}, PathForm::AsStored));
        QVERIFY(QFile::exists(target));
        QCOMPARE(readFile(target), QByteArray());
    }

    void saveOfARelativeNameGoesToTheWorkingFolder() {
        QVERIFY(saveM3uFile(u"relative.m3u"_s, {u"/m/a.mp3"_s}, PathForm::AsStored));
        // The working folder is root_, set in initTestCase.
        QCOMPARE(readFile(root_ + u"/relative.m3u"_s), QByteArray("/m/a.mp3\r\n"));
    }

    void failedSaveKeepsTheEarlierFileWhole() {
        const QString target = root_ + u"/kept.m3u"_s;
        const QByteArray earlier = "/m/earlier.mp3\r\n";
        writeFile(target, earlier);
        QStringList many;
        // Each line is at least 50 characters plus CR LF, so 200 lines need over 10000 bytes, far
        // beyond the 1000-byte limit.
        for (int i = 0; i < 200; ++i)
            many.append(u"/music/a rather long folder name/song number %1.mp3"_s.arg(i));

        const bool saved =
            withFileSizeLimit(1000, [&] { return saveM3uFile(target, many, PathForm::AsStored); });
        QVERIFY(!saved);
        QCOMPARE(readFile(target), earlier);
        // No half-written file is left beside it.
        QCOMPARE(QDir(root_).entryList({u"kept*"_s}, QDir::Files), QStringList{u"kept.m3u"_s});
    }

    void saveIntoAMissingFolderOrOntoAFolderFails() {
        QVERIFY(!saveM3uFile(root_ + u"/no such folder/x.m3u"_s, {}, PathForm::AsStored));
        // A folder as the target fails and stays a folder; an empty name fails too.
        QVERIFY(!saveM3uFile(root_ + u"/lists"_s, {}, PathForm::AsStored));
        QVERIFY(QFileInfo(root_ + u"/lists"_s).isDir());
        QVERIFY(!saveM3uFile(QString(), {}, PathForm::AsStored));
    }

    void importAcceptsLinesByTheirEndsLengthAndSize_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("imported");
        const QString s129 = u"@/s129.mp3"_s;
        const QString ab = u"@/ab.mp3"_s;
        QTest::newRow("CR LF") << QByteArray("@/s129.mp3\r\n@/ab.mp3\r\n") << QStringList{s129, ab};
        QTest::newRow("CR alone") << QByteArray("@/s129.mp3\r@/ab.mp3\r") << QStringList{s129, ab};
        QTest::newRow("last line without an end")
            << QByteArray("@/s129.mp3\r\n@/ab.mp3") << QStringList{s129, ab};
        QTest::newRow("LF alone") << QByteArray("@/s129.mp3\n@/ab.mp3\n") << QStringList{s129, ab};
        // CR LF followed by LF gives one empty line, and LF followed by CR gives another. Empty
        // lines name no file, so three songs remain.
        QTest::newRow("mixed ends, LF CR is two ends")
            << QByteArray("@/s129.mp3\r\n\n@/ab.mp3\n\r@/s129.mp3") << QStringList{s129, ab, s129};
        // Both files exist and only their sizes differ, so the s128 line is dropped by size.
        QTest::newRow("128 bytes skipped, 129 taken")
            << QByteArray("@/s128.mp3\r\n@/s129.mp3\r\n") << QStringList{s129};
        // a.mp3 and ab.mp3 both exist in the working folder, so a.mp3 is dropped for its
        // five-character length.
        QTest::newRow("five characters skipped, six taken")
            << QByteArray("a.mp3\r\nab.mp3\r\n") << QStringList{u"ab.mp3"_s};
        // The list sits in lists. near.mp3 and both.mp3 are found there and stored with that
        // folder, while lists/near.mp3 and with blank.mp3 are found only from the working folder
        // and stay relative.
        QTest::newRow("relative: the playlist's folder first, then the working folder")
            << QByteArray("near.mp3\nlists/near.mp3\nboth.mp3\nwith blank.mp3\n")
            << QStringList{u"@/lists/near.mp3"_s, u"lists/near.mp3"_s, u"@/lists/both.mp3"_s,
                           u"with blank.mp3"_s};
        // lists/#near.mp3 exists beside the list, but the leading # makes the line a comment.
        QTest::newRow("a line starting with # names no song, even where one exists")
            << QByteArray("#near.mp3\n") << QStringList{};
        // The blank counts as part of the name, so neither line names an existing file.
        QTest::newRow("no trimming")
            << QByteArray(" @/s129.mp3\r\n@/s129.mp3 \r\n") << QStringList{};
        QTest::newRow("blank in a name")
            << QByteArray("@/with blank.mp3\r\n") << QStringList{u"@/with blank.mp3"_s};
        QTest::newRow("header, comments and empty lines name no file")
            << QByteArray("#EXTM3U\r\n\r\n#EXTINF:187,Ann - Alpha\r\n@/ab.mp3\r\n\r\n")
            << QStringList{ab};
        // folder.mp3 and lists are folders, so they are skipped just like the missing file.
        QTest::newRow("missing files and folders")
            << QByteArray("@/gone.mp3\r\n@/folder.mp3\r\n@/lists\r\n") << QStringList{};
        QTest::newRow("a song twice gives two rows")
            << QByteArray("@/ab.mp3\r\n@/ab.mp3\r\n") << QStringList{ab, ab};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void importAcceptsLinesByTheirEndsLengthAndSize() {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, imported);
        const QString list = root_ + u"/lists/import.m3u"_s;
        writeFile(list, contents.replace('@', QFile::encodeName(root_)));

        AppState state;
        // A row already in the playlist shows that imports are appended rather than replacing it.
        const QString earlier = root_ + u"/s129.mp3"_s;
        state.playlist.append(PlaylistRow{.path = earlier});
        RecordingHost host;
        importPlaylistFile(state, host, list, allOn);

        QStringList expected{earlier};
        for (const QString& path : imported)
            expected.append(at(path));
        QCOMPARE(pathsOf(state), expected);
        // The whole playlist was rebuilt and renumbered, and its figures shown.
        for (int i = 0; i < state.playlist.count(); ++i)
            QVERIFY(state.playlist.at(i).line.startsWith(u" %1. "_s.arg(i + 1)));
        // value returns an empty string for an out-of-range index, so a host that got no status
        // fails the compare instead of reading past the list.
        QCOMPARE(host.statuses.value(host.statuses.size() - 1), u"Ready..."_s);
        QCOMPARE(host.playlistStatuses.value(host.playlistStatuses.size() - 1),
                 playStatsText(state));
        QVERIFY(host.messages.isEmpty());
    }

    void importAndSaveKeepTheBytesOfANonUtf8Name() {
        // The raw bytes are not UTF-8, so the song is reached only through the name pathFromBytes
        // gives.
        const QByteArray song = QFile::encodeName(root_) + "/caf\xe9 \xff.mp3";
        {
            QFile file;
            QVERIFY(openPathFile(file, pathFromBytes(song), QIODevice::WriteOnly));
            QCOMPARE(file.write(songBytes(300)), songBytes(300).size());
        }
        const QString list = root_ + u"/latin1.m3u"_s;
        writeFile(list, song + "\n");
        AppState state;
        RecordingHost host;
        importPlaylistFile(state, host, list, allOn);
        QCOMPARE(pathsOf(state), QStringList{pathFromBytes(song)});

        const QString saved = root_ + u"/latin1-saved.m3u"_s;
        QVERIFY(saveM3uFile(saved, pathsOf(state), PathForm::AsStored));
        // Saving as stored writes the original bytes back, followed by CR LF.
        QCOMPARE(readFile(saved), song + "\r\n");
        // The short form of an existing file is its path, and a list named
        // in Latin-1 is saved under its own bytes.
        const QByteArray latinList = QFile::encodeName(root_) + "/mix\xe9.m3u";
        QVERIFY(saveM3uFile(pathFromBytes(latinList), pathsOf(state), PathForm::Short));
        QCOMPARE(::access(latinList.constData(), F_OK), 0);
        QCOMPARE(readFile(pathFromBytes(latinList)), song + "\r\n");

        // A relative line of a list given by a relative name, in a working
        // folder named in Latin-1, is found beside the list.
        const QByteArray folder = QFile::encodeName(root_) + "/d\xe9j\xe0";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        writeFile(pathFromBytes(folder + "/near.mp3"), songBytes(300));
        writeFile(pathFromBytes(folder + "/rel.m3u"), "near.mp3\r\n");
        // The working folder is entered by its raw bytes, and rel.m3u is then opened by a relative
        // name.
        QCOMPARE(::chdir(folder.constData()), 0);
        AppState relative;
        importPlaylistFile(relative, host, u"rel.m3u"_s, allOn);
        // The working folder goes back to root_ before the compare, so a failure cannot leave
        // later tests in the wrong folder.
        QVERIFY(QDir::setCurrent(root_));
        QCOMPARE(pathsOf(relative), QStringList{pathFromBytes(folder + "/near.mp3")});
    }

    void autoClearEmptiesThePlaylistFirst_data() {
        QTest::addColumn<double>("autoClear");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("0 keeps") << 0.0 << false;
        QTest::newRow("1 clears") << 1.0 << true;
        // Only the value 1 clears; 2 counts as off, like 0.
        QTest::newRow("2 is not on") << 2.0 << false;
    }
    void autoClearEmptiesThePlaylistFirst() {
        QFETCH(double, autoClear);
        QFETCH(bool, cleared);
        const QString list = root_ + u"/clear.m3u"_s;
        writeFile(list, QFile::encodeName(root_) + "/ab.mp3\r\n");

        AppState state;
        state.settings.AutoClear = autoClear;
        state.playlist.append(PlaylistRow{.path = root_ + u"/s129.mp3"_s});
        state.playlist.append(PlaylistRow{.path = root_ + u"/with blank.mp3"_s});
        // A selection on the second row shows that the import resets it: no current row, and every
        // flag false, sized to the new row count.
        state.playlistList.reset(2);
        state.playlistList.selected[1] = true;
        RecordingHost host;
        importPlaylistFile(state, host, list, allOn);

        QStringList expected;
        if (!cleared)
            expected = {root_ + u"/s129.mp3"_s, root_ + u"/with blank.mp3"_s};
        expected.append(root_ + u"/ab.mp3"_s);
        QCOMPARE(pathsOf(state), expected);
        // The clear shows its figures before the import's own.
        QCOMPARE(host.playlistStatuses.size(), cleared ? 2 : 1);
        if (cleared)
            QCOMPARE(host.playlistStatuses.first(), u" 0 files total. Total Time : 00:00:00"_s);
        QCOMPARE(state.playlistList.currentIndex, -1);
        QCOMPARE(state.playlistList.selected,
                 std::vector<bool>(static_cast<size_t>(expected.size()), false));
    }

    void aPlaylistFileThatCannotBeReadStillRebuilds() {
        AppState state;
        state.settings.AutoClear = 1;
        state.playlist.append(PlaylistRow{.path = root_ + u"/s129.mp3"_s});
        RecordingHost host;
        // The list does not exist, yet auto clear still empties the playlist; only Ready... is
        // reported and no message appears.
        importPlaylistFile(state, host, root_ + u"/missing.m3u"_s, allOn);
        QCOMPARE(state.playlist.count(), 0);
        QCOMPARE(host.statuses, QStringList{u"Ready..."_s});
        QCOMPARE(host.playlistStatuses.last(), u" 0 files total. Total Time : 00:00:00"_s);
        QVERIFY(host.messages.isEmpty());

        state.settings.AutoClear = 0;
        state.playlist.append(PlaylistRow{.path = root_ + u"/s129.mp3"_s});
        // With auto clear off, the earlier row stays and is still renumbered as row 1.
        importPlaylistFile(state, host, root_ + u"/missing.m3u"_s, allOn);
        QCOMPARE(pathsOf(state), QStringList{root_ + u"/s129.mp3"_s});
        QVERIFY(state.playlist.at(0).line.startsWith(u" 1. "_s));
    }

    void importStopsAtTheRowLimit() {
        const QString list = root_ + u"/many.m3u"_s;
        writeFile(list, QFile::encodeName(root_) + "/ab.mp3\r\n" + QFile::encodeName(root_) +
                            "/s129.mp3\r\n" + QFile::encodeName(root_) + "/ab.mp3\r\n");
        AppState state;
        // The playlist is two rows short of the limit, so of the three listed songs only the first
        // two fit, and the third raises the single full-playlist message.
        state.playlist.reserve(MaxTableRows);
        // Paths that name nothing keep the rebuild quick.
        for (int i = 0; i < MaxTableRows - 2; ++i)
            state.playlist.append(PlaylistRow{.path = u"/nowhere/x.mp3"_s});
        RecordingHost host;
        importPlaylistFile(state, host, list, allOn);

        QCOMPARE(state.playlist.count(), MaxTableRows);
        QCOMPARE(state.playlist.at(MaxTableRows - 2).path, root_ + u"/ab.mp3"_s);
        QCOMPARE(state.playlist.at(MaxTableRows - 1).path, root_ + u"/s129.mp3"_s);
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages.first().startsWith(u"Uh-oh...|The playlist is full"_s));
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
    }

    void savedAndImportedPlaylistsRoundTrip() {
        const QStringList songs{root_ + u"/with blank.mp3"_s, root_ + u"/ab.mp3"_s,
                                root_ + u"/with blank.mp3"_s};
        const QString list = root_ + u"/round.m3u"_s;
        // The short form of an existing file is its path, so importing the saved list gives back
        // the same three rows, including the repeat.
        QVERIFY(saveM3uFile(list, songs, PathForm::Short));
        AppState state;
        RecordingHost host;
        importPlaylistFile(state, host, list, allOn);
        QCOMPARE(pathsOf(state), songs);
    }
};

QTEST_GUILESS_MAIN(TestM3u)
#include "tst_m3u.moc"
