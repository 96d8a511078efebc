/*
 * Checks how start arguments are sorted and added to the playlist. startFileKind calls a path a
 * song, playlist, folder or unusable. addStartFiles takes the arguments in order into an AppState:
 * it gathers folders, imports playlists, skips the rest and reports through a RecordingHost. Each
 * test runs in a fresh temporary folder that init makes the working folder, and cleanup restores
 * the old folder and removes the tree.
 */
#include "commands/StartFiles.h"
#include "core/fs/PathCodec.h"
#include "selector/GatherEvents.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Answers true to every letEventsRun call, so each test gets one fixed answer to that question
// while adding.
class FreeEvents : public GatherEvents {
public:
    bool letEventsRun() override { return true; }
};

// Gives the playlist's paths in row order, so one comparison checks both which songs went in and
// their order.
QStringList paths(const PlaylistTable& playlist) {
    QStringList result;
    for (const PlaylistRow& row : playlist.rows())
        result.append(row.path);
    return result;
}

// A name that is not UTF-8: "café.mp3" with the é as its Latin-1 byte.
QString latin1Name() {
    return pathFromBytes("caf\xE9.mp3");
}

} // namespace

class TestStartFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> temp_;
    QString root_;
    QString oldCurrent_;

    // Writes fixture song bytes under root_, with tag fields if given, and returns the path
    // writeSong reports; the tests expect that path in the playlist.
    QString song(const QString& relative, const std::optional<TagFields>& tag = std::nullopt) {
        return writeSong(root_, relative, songBytes(80000, 144, 0xFB, tag));
    }

private Q_SLOTS:
    // A new temporary folder for each test keeps files from one test out of the next.
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        root_ = temp_->path();
        oldCurrent_ = QDir::currentPath();
        // Relative arguments are taken from the working folder.
        QVERIFY(QDir::setCurrent(root_));
    }
    void cleanup() {
        QDir::setCurrent(oldCurrent_);
        removeFolderTree(root_);
        temp_.reset();
    }

    void kinds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("song") << u"a.mp3"_s << int(StartFileKind::Song);
        QTest::newRow("song in capitals") << u"A.MP3"_s << int(StartFileKind::Song);
        QTest::newRow("song, name not UTF-8") << latin1Name() << int(StartFileKind::Song);
        QTest::newRow("playlist") << u"l.m3u"_s << int(StartFileKind::Playlist);
        QTest::newRow("playlist in capitals") << u"L.M3U"_s << int(StartFileKind::Playlist);
        QTest::newRow("folder") << u"folder"_s << int(StartFileKind::Folder);
        QTest::newRow("other file") << u"notes.txt"_s << int(StartFileKind::Unusable);
        QTest::newRow("no dot") << u"mp3"_s << int(StartFileKind::Unusable);
        QTest::newRow("named pipe") << u"pipe.mp3"_s << int(StartFileKind::Unusable);
        QTest::newRow("nothing there") << u"gone.mp3"_s << int(StartFileKind::Unusable);
    }
    // Every row makes the same set of entries and then sorts only its own name. The pipe and the
    // missing file show that a ".mp3" ending alone does not make a song.
    void kinds() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        for (const QString& file : {u"a.mp3"_s, u"A.MP3"_s, latin1Name(), u"l.m3u"_s, u"L.M3U"_s,
                                    u"notes.txt"_s, u"mp3"_s})
            writeFile(root_ + u'/' + file, "some bytes");
        QVERIFY(QDir(root_).mkdir(u"folder"_s));
        // A named pipe with a song's ending, readable and writable only by its owner.
        QCOMPARE(::mkfifo(pathToBytes(root_ + u"/pipe.mp3"_s).constData(), 0600), 0);
        QCOMPARE(int(startFileKind(root_ + u'/' + name)), kind);
    }

    // Songs alone are added as ">>" adds listed songs: read now, untagged
    // ones with blank year, numbered in order, then the figures shown.
    void songsAreAddedAsSelectedSongs() {
        AppState state;
        RecordingHost host;
        FreeEvents events;
        const QString tagged =
            song(latin1Name(), TagFields{"Song A", "Band", "Album", "1999", "", 0});
        const QString untagged = song(u"plain.mp3"_s);
        // "plain.mp3" is given relative and is expected back as the absolute path, resolved
        // against the working folder that init set.
        addStartFiles(state, host, events, {tagged, u"plain.mp3"_s},
                      displaySwitches(state.settings));

        QCOMPARE(paths(state.playlist), (QStringList{tagged, untagged}));
        // Compared as bytes, so the Latin-1 é must reach the playlist unchanged rather than be
        // recoded.
        QCOMPARE(pathToBytes(state.playlist.at(0).path), pathToBytes(root_) + "/caf\xE9.mp3");
        const PlaylistRow& first = state.playlist.at(0);
        QCOMPARE(first.title, u"Song A"_s);
        QCOMPARE(first.artist, u"Band"_s);
        // The tag's genre number 0 shows as "Blues", the standard ID3 list's first genre.
        QCOMPARE(first.genre, u"Blues"_s);
        QVERIFY2(first.line.contains(QRegularExpression(u"^\\s*1\\. Song A -by- Band "_s)),
                 qPrintable(first.line));
        const PlaylistRow& second = state.playlist.at(1);
        QCOMPARE(second.year, u" "_s); // a rebuild would say "19__"
        QCOMPARE(second.genre, u"Unknown"_s);
        QVERIFY2(second.line.contains(
                     QRegularExpression(u"^\\s*2\\. "_s + QRegularExpression::escape(untagged))),
                 qPrintable(second.line));
        QVERIFY(!host.playlistStatuses.isEmpty());
        QVERIFY(host.messages.isEmpty());
    }

    // Folders are gathered with everything below them, playlists imported,
    // in the order given; what names no song, folder or playlist is passed
    // over; songs after a rebuild are numbered on from it.
    void mixedArgumentsKeepTheirOrder() {
        AppState state;
        RecordingHost host;
        FreeEvents events;
        const QString first = song(latin1Name());
        const QString inFolder = song(u"dir/b.mp3"_s);
        const QString below = song(u"dir/sub/c.mp3"_s);
        const QString listed = song(u"other/d.mp3"_s);
        writeFile(root_ + u"/list.m3u"_s, pathToBytes(listed) + "\r\n");
        writeFile(root_ + u"/readme.txt"_s, "not a song");
        const QString last = song(u"last.mp3"_s);

        // Covers a folder with a trailing slash, a missing file, a text file and a path through
        // "..". The playlist should hold only the five songs, with "./other/../last.mp3" stored as
        // root_/last.mp3.
        addStartFiles(state, host, events,
                      {first, u"dir/"_s, root_ + u"/list.m3u"_s, u"gone.mp3"_s, u"readme.txt"_s,
                       u"./other/../last.mp3"_s},
                      displaySwitches(state.settings));

        // The folder gives its own song first, then the one in its subfolder.
        QCOMPARE(paths(state.playlist), (QStringList{first, inFolder, below, listed, last}));
        QVERIFY2(state.playlist.at(4).line.contains(QRegularExpression(u"^\\s*5\\. "_s)),
                 qPrintable(state.playlist.at(4).line));
        // The gathering flag must be clear again once the folder has been read.
        QVERIFY(!state.gatheringRecursively);
        QVERIFY(host.messages.isEmpty());
    }

    // A full playlist takes no more songs and says so once.
    void fullPlaylistStopsTheAdding() {
        AppState state;
        RecordingHost host;
        FreeEvents events;
        // Fills MaxTableRows - 1 rows, so exactly one place is left: "a.mp3" takes it. "b.mp3" and
        // the song in "dir" are refused, yet the host gets only one message.
        for (int i = 1; i < MaxTableRows; ++i)
            state.playlist.append(PlaylistRow{});
        const QString a = song(u"a.mp3"_s);
        song(u"b.mp3"_s);
        song(u"dir/c.mp3"_s);
        addStartFiles(state, host, events, {u"a.mp3"_s, u"b.mp3"_s, u"dir"_s},
                      displaySwitches(state.settings));
        QCOMPARE(state.playlist.count(), MaxTableRows);
        QCOMPARE(state.playlist.at(MaxTableRows - 1).path, a);
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages.first().contains(u"The playlist is full"_s));
    }
};

QTEST_GUILESS_MAIN(TestStartFiles)
#include "tst_startfiles.moc"
