#include "core/fs/PathCodec.h"
#include "mp3/TagWriter.h"
#include "playlist/Rebuild.h"
#include "selector/Adding.h"
#include "selector/FolderListing.h"
#include "selector/RecursiveGet.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// What a song turns into after it was listed or gathered.
enum class Change { Removed, Folder, NamedPipe, LinkLoop, ZeroBytes };

const TagFields Tagged{"Alpha", "Ann", "First", "2001", "note", 17, ' '};

class GoOn : public GatherEvents {
public:
    bool letEventsRun() override { return true; }
};

void change(const QString& path, Change how) {
    const QByteArray bytes = pathToBytes(path);
    QCOMPARE(::unlink(bytes.constData()), 0);
    switch (how) {
    case Change::Removed:
        break;
    case Change::Folder:
        QCOMPARE(::mkdir(bytes.constData(), 0755), 0);
        writeFile(path + u"/inner.mp3"_s, songBytes(80000));
        break;
    case Change::NamedPipe:
        QCOMPARE(::mkfifo(bytes.constData(), 0644), 0);
        break;
    case Change::LinkLoop:
        QCOMPARE(::symlink("b.mp3", bytes.constData()), 0);
        break;
    case Change::ZeroBytes:
        writeFile(path, {});
        break;
    }
}

// Runs `work`; were it to wait on the named pipe at `pipe`, the pipe's
// other end is opened after a while, so the test fails instead of hanging.
// Gives how long `work` took.
template <typename Work> qint64 notWaitingOnAPipe(const QString& pipe, Work work) {
    std::atomic<bool> done = false;
    std::thread guard([&done, bytes = pathToBytes(pipe)] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done)
            ::close(::open(bytes.constData(), O_WRONLY | O_NONBLOCK));
    });
    QElapsedTimer clock;
    clock.start();
    work();
    const qint64 took = clock.elapsed();
    done = true;
    guard.join();
    return took;
}

} // namespace

Q_DECLARE_METATYPE(Change)

// A song of the folder changes after the folder was listed and its songs
// added, or after a gather collected its path: the rebuild shows it as an
// untagged song of no time and goes on; the tag editor's writes report it
// and change no other song; listing the folder again shows what is there.
class TestSongFaults : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> temp_;
    QString folder_;
    QString a_, b_, c_;
    QByteArray aBytes_, cBytes_;

private Q_SLOTS:
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        folder_ = QDir::cleanPath(temp_->path());
        aBytes_ = songBytes(80000 - 128, 144, 0xFB, Tagged);
        cBytes_ = songBytes(160000);
        a_ = writeSong(folder_, u"a.mp3"_s, aBytes_);
        b_ = writeSong(folder_, u"b.mp3"_s, songBytes(80000 - 128, 144, 0xFB, Tagged));
        c_ = writeSong(folder_, u"c.mp3"_s, cBytes_);
    }

    void changedBetweenListingAndRebuild_data() {
        QTest::addColumn<Change>("how");
        QTest::addColumn<bool>("gathered");
        QTest::addColumn<QStringList>("relisted");
        const QStringList withoutB{u"\"Alpha\" by Ann"_s, u"c"_s};
        const struct {
            const char* name;
            Change how;
            QStringList relisted;
        } changes[] = {
            {"removed", Change::Removed, withoutB},
            {"a folder", Change::Folder, withoutB},
            {"a named pipe", Change::NamedPipe, withoutB},
            {"a link loop", Change::LinkLoop, withoutB},
            {"zero bytes", Change::ZeroBytes, {u"\"Alpha\" by Ann"_s, u"b"_s, u"c"_s}},
        };
        for (const auto& [name, how, relisted] : changes) {
            QTest::addRow("listed, then %s", name) << how << false << relisted;
            QTest::addRow("gathered, then %s", name) << how << true << relisted;
        }
    }
    void changedBetweenListingAndRebuild() {
        QFETCH(Change, how);
        QFETCH(bool, gathered);
        QFETCH(QStringList, relisted);

        AppState state;
        RecordingHost host;
        if (gathered) {
            GoOn events;
            QCOMPARE(RecursiveGet(state, folder_, events), WalkEnd::Complete);
        } else {
            QVERIFY(Dir1_Change(state, host, folder_));
            GetThisDirectory(state, host);
        }
        QCOMPARE(state.playlist.count(), 3);
        QCOMPARE(state.playlist.at(1).path, b_);

        change(b_, how);
        const qint64 took =
            notWaitingOnAPipe(b_, [&] { RefreshList2(state, host, DisplaySwitches{}); });
        QVERIFY2(took < 4000, "the rebuild waited on the song");

        QCOMPARE(state.playlist.count(), 3);
        const PlaylistRow& row = state.playlist.at(1);
        QCOMPARE(row.path, b_);
        QCOMPARE(row.title, u"b"_s);
        QCOMPARE(row.artist, u" "_s);
        QCOMPARE(row.year, u"19__"_s);
        QCOMPARE(row.genre, u"Unknown"_s);
        QCOMPARE(row.time, u" 00:00"_s);
        QCOMPARE(row.line, u" 2. "_s + b_ + u" [Unknown] ( 00:00 )"_s);
        // The songs on either side are read as before.
        QCOMPARE(state.playlist.at(0).title, u"Alpha"_s);
        QCOMPARE(state.playlist.at(2).time, u" 00:10"_s);
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
        QVERIFY(host.messages.isEmpty());

        // The tag editor's two writes on it fail, each with its message.
        notWaitingOnAPipe(b_, [&] {
            WriteTag(b_, TagTexts{.title = u"New"_s}, 3, host);
            WipeTag(b_, host);
        });
        QCOMPARE(host.messages,
                 (QStringList{u"Yikes|Tagging could not be completed successfully."_s,
                              u"Yikes!|Tag erasure could not be completed successfully.\r\r"
                              u"Either you are playing the song right now or\r"
                              u"the song is on non-writable media."_s}));
        struct stat info {};
        const QByteArray bBytes = pathToBytes(b_);
        switch (how) {
        case Change::Removed:
            QCOMPARE(::lstat(bBytes.constData(), &info), -1);
            break;
        case Change::Folder:
            QCOMPARE(readFile(b_ + u"/inner.mp3"_s), songBytes(80000));
            break;
        case Change::NamedPipe:
            QCOMPARE(::lstat(bBytes.constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
            break;
        case Change::LinkLoop:
            QCOMPARE(::lstat(bBytes.constData(), &info), 0);
            QVERIFY(S_ISLNK(info.st_mode));
            break;
        case Change::ZeroBytes:
            QCOMPARE(readFile(b_), QByteArray());
            break;
        }
        QCOMPARE(readFile(a_), aBytes_);
        QCOMPARE(readFile(c_), cBytes_);

        // Listed again, the folder shows what is there now.
        notWaitingOnAPipe(b_, [&] { QVERIFY(Dir1_Change(state, host, folder_)); });
        QStringList lines;
        for (const FolderRow& folderRow : state.folder.rows())
            lines.append(folderRow.line);
        QCOMPARE(lines, relisted);
    }

    // Beside the songs: a link loop, a named pipe and a link that leads
    // nowhere, all named like songs; a folder named like one; a link to a
    // song and a link to a folder, both out of the tree. The gather takes
    // the songs and the linked song, walks the folder, follows no link into
    // a folder and ends; the rebuild waits on nothing.
    void aGatherTakesOnlyWhatCanBeASong() {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString outsideSong = writeSong(outside.path(), u"o.mp3"_s, songBytes(80000));
        writeSong(outside.path(), u"deeper/p.mp3"_s, songBytes(80000));
        const QString inner = writeSong(folder_, u"dir.mp3/inner.mp3"_s, songBytes(80000));
        const QString pipe = folder_ + u"/pipe.mp3"_s;
        const QByteArray at = pathToBytes(folder_) + '/';
        QCOMPARE(::mkfifo(pathToBytes(pipe).constData(), 0644), 0);
        QCOMPARE(::symlink("loop.mp3", (at + "loop.mp3").constData()), 0);
        QCOMPARE(::symlink("nowhere.mp3", (at + "dangling.mp3").constData()), 0);
        QCOMPARE(::symlink(pathToBytes(outsideSong).constData(), (at + "out.mp3").constData()), 0);
        QCOMPARE(::symlink(pathToBytes(outside.path()).constData(), (at + "outdir").constData()),
                 0);

        AppState state;
        RecordingHost host;
        GoOn events;
        const qint64 took = notWaitingOnAPipe(
            pipe, [&] { RecurseDirectory(state, host, events, folder_, DisplaySwitches{}); });
        QVERIFY2(took < 4000, "the gather waited on the named pipe");
        QStringList paths;
        for (const PlaylistRow& row : state.playlist.rows())
            paths.append(row.path);
        QCOMPARE(paths, (QStringList{a_, b_, c_, folder_ + u"/out.mp3"_s, inner}));
        QCOMPARE(state.playlist.at(3).time, u" 00:05"_s);
        QVERIFY(!state.gatheringRecursively);
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
        QVERIFY(host.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSongFaults)
#include "tst_songfaults.moc"
