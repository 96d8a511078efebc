/*
 * Tests the recursive song gather. RecursiveGet and SongWalk collect song paths into a playlist
 * depth-first in name order, while RecurseDirectory and RecurseMyComputer wrap that walk with host
 * status messages and a rebuild of the playlist rows. Each test builds its tree in a fresh
 * temporary folder made in init and removed in cleanup; a second temporary folder is the place
 * outside the tree that links point to. CountingEvents takes the window's part, counting how often
 * the walk hands it control and telling it whether to go on.
 */
#include "selector/RecursiveGet.h"
#include "support/Fixtures.h"
#include "support/TestUsers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Answers every letEventsRun call with the value fixed at construction; calls lets a test check
// how often the walk yielded.
class CountingEvents : public GatherEvents {
public:
    explicit CountingEvents(bool goOn = true) : goOn_(goOn) {}
    bool letEventsRun() override {
        ++calls;
        return goOn_;
    }
    int calls = 0;

private:
    bool goOn_;
};

// Gives the path column of each row in row order, for comparing the gather's order with a plain
// list.
QStringList paths(const PlaylistTable& playlist) {
    QStringList result;
    for (const PlaylistRow& row : playlist.rows())
        result.append(row.path);
    return result;
}

// Lowers the soft limit of open descriptors for as long as it lives.
class DescriptorLimit {
public:
    // Only rlim_cur is lowered and the hard limit is kept; failures of getrlimit and setrlimit are
    // not checked, so callers read the limit back.
    explicit DescriptorLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &previous_);
        struct rlimit lowered = previous_;
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    // Puts back both saved limits, so later tests get their descriptors again.
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &previous_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    struct rlimit previous_ {};
};

// ru_maxrss is the peak resident size so far, in kilobytes on Linux; it never shrinks, so the
// difference of two readings shows only growth.
long peakMemoryKilobytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes an 80,000-byte song by name relative to the folder open at folderFd, so the full path,
// too long for one system call deep in the chain, is never needed. O_EXCL makes it fail if the
// name exists; true only when one write put down every byte.
bool writeSongAt(int folderFd, const char* name) {
    const QByteArray bytes = songBytes(80000);
    const int fd = ::openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

// dev_t(-1) stands for a failed stat, so two failed lookups compare equal.
dev_t deviceOf(const QString& path) {
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

} // namespace

class TestRecursiveGet : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> temp_;
    std::unique_ptr<QTemporaryDir> outside_;
    QString root_;

    // Writes an 80,000-byte song at a path relative to the tree's top and gives its full path.
    QString song(const QString& relative) { return writeSong(root_, relative, songBytes(80000)); }

    // a.mp3, b.m3u, C.M3U, z.mp3, sub/c.mp3, sub/deeper/d.mp3, Sub2/e.MP3,
    // .hidden/h.mp3, and links: loop -> the tree's top, sub/up -> .., out ->
    // a folder outside the tree, linked.mp3 -> a.mp3.
    QStringList makeTree() {
        // The order the walk must give: a folder's songs first, then its subfolders, each in name
        // order; linked.mp3 is gathered under its own name although it is a link. b.m3u, the
        // hidden folder, cover.jpg and the links to folders are not expected.
        const QStringList gathered{song(u"a.mp3"_s),         song(u"C.M3U"_s),
                                   root_ + u"/linked.mp3"_s, song(u"z.mp3"_s),
                                   song(u"sub/c.mp3"_s),     song(u"sub/deeper/d.mp3"_s),
                                   song(u"Sub2/e.MP3"_s)};
        song(u"b.m3u"_s);
        song(u".hidden/h.mp3"_s);
        writeFile(root_ + u"/cover.jpg"_s, "jpeg");
        writeFile(outside_->path() + u"/o.mp3"_s, songBytes(80000));
        // Made after a.mp3 exists, so the link leads to a real song.
        QFile::link(root_ + u"/a.mp3"_s, root_ + u"/linked.mp3"_s);
        // Without these links the test could not show that folder links are not followed, so it
        // stops instead.
        if (!QFile::link(root_, root_ + u"/loop"_s) ||
            ::symlink("..", QFile::encodeName(root_ + u"/sub/up"_s).constData()) != 0 ||
            !QFile::link(outside_->path(), root_ + u"/out"_s))
            qFatal("links not made");
        return gathered;
    }

private Q_SLOTS:
    // Removes the tree before the next init replaces temp_.
    void cleanup() { removeFolderTree(root_); }

    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        outside_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid() && outside_->isValid());
        // cleanPath gives the form the walk reports, so the expected paths compare equal.
        root_ = QDir::cleanPath(temp_->path());
    }

    void walksDepthFirstInNameOrderWithoutFollowingLinks() {
        const QStringList expected = makeTree();
        AppState state;
        CountingEvents events;
        // Complete means the walk reached its end without being stopped.
        QCOMPARE(RecursiveGet(state, root_, events), WalkEnd::Complete);
        QCOMPARE(paths(state.playlist), expected);
        // Only the path column is filled; the rebuild does the rest.
        QVERIFY(state.playlist.at(0).line.isEmpty());
    }

    void foldersThatCannotBeReadArePassedOver_data() {
        QTest::addColumn<QString>("start");
        // A file given as the start and a path that does not exist both end Complete with an empty
        // playlist.
        QTest::newRow("not a folder") << u"a.mp3"_s;
        QTest::newRow("missing") << u"gone"_s;
    }
    void foldersThatCannotBeReadArePassedOver() {
        QFETCH(QString, start);
        song(u"a.mp3"_s);
        AppState state;
        CountingEvents events;
        QCOMPARE(RecursiveGet(state, root_ + u'/' + start, events), WalkEnd::Complete);
        QCOMPARE(state.playlist.count(), 0);
    }

    // The superuser reads every folder, so the walk runs as an ordinary
    // user: 1 when it did not end complete, 2 when it gathered other songs.
    void lockedSubfolderIsSkippedAndTheWalkGoesOn() {
        const QString a = song(u"a/1.mp3"_s);
        song(u"b/2.mp3"_s);
        const QString c = song(u"c/3.mp3"_s);
        // No permissions on b, so an ordinary user can neither list it nor enter it.
        QVERIFY(QFile::setPermissions(root_ + u"/b"_s, QFile::Permissions()));
        const std::optional<int> result = runWithoutRoot(root_, [&] {
            AppState state;
            CountingEvents events;
            if (RecursiveGet(state, root_, events) != WalkEnd::Complete)
                return 1;
            return paths(state.playlist) == QStringList{a, c} ? 0 : 2;
        });
        // Restored before any skip or check, so cleanup can remove b.
        QFile::setPermissions(root_ + u"/b"_s,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // runWithoutRoot gives no value when it cannot run the work as an ordinary user.
        if (!result)
            QSKIP("needs the test users of scripts/make-test-users.sh");
        QCOMPARE(*result, 0);
    }

    void staysOnTheVolumeItStartedOn() {
        // /dev/shm is a volume of its own inside /dev on most machines.
        const QString shm = u"/dev/shm"_s;
        // If /dev and /dev/shm are on one device there is no volume boundary to cross, so the test
        // is skipped.
        if (deviceOf(u"/dev"_s) == deviceOf(shm) || !QFileInfo(shm).isWritable())
            QSKIP("no writable volume mounted inside /dev");
        QTemporaryDir onOtherVolume(shm + u"/tm2-walk-XXXXXX"_s);
        QVERIFY(onOtherVolume.isValid());
        writeFile(onOtherVolume.filePath(u"x.mp3"_s), songBytes(80000));

        AppState inside;
        CountingEvents events;
        // Started on the other volume, the walk gathers there: the rule is to stay on the starting
        // volume, not to avoid that one.
        RecursiveGet(inside, onOtherVolume.path(), events);
        QCOMPARE(inside.playlist.count(), 1);

        AppState fromDev;
        // Started at /dev, the walk must not cross into /dev/shm; events always answers go on, so
        // the whole of /dev is walked.
        RecursiveGet(fromDev, u"/dev"_s, events);
        for (const QString& path : paths(fromDev.playlist))
            QVERIFY2(!path.startsWith(shm), qPrintable(path));
    }

    void stopsWhenTheWindowAsks() {
        // 00.mp3 to 39.mp3, zero-padded so name order matches number order.
        for (int i = 0; i < 40; ++i)
            song(u"%1.mp3"_s.arg(i, 2, 10, QLatin1Char('0')));
        AppState state;
        CountingEvents events(false);
        SongWalk walk(state.playlist, events);
        // Sleeping first makes the walk's time check come due at once, so events is asked early,
        // answers stop, and the walk ends before all 40 songs are gathered.
        QTest::qSleep(25); // the walk's next look at the clock lets events run
        QCOMPARE(walk.walk(root_), WalkEnd::Stopped);
        QVERIFY(state.playlist.count() >= 1 && state.playlist.count() < 40);
        // Exactly one call: the walk ends at the first refusal without asking again.
        QCOMPARE(events.calls, 1);
        QCOMPARE(walk.walk(root_), WalkEnd::Stopped);
    }

    void recurseDirectoryRebuildsAtTheEnd() {
        makeTree();
        AppState state;
        RecordingHost host;
        CountingEvents events;
        // Unlike RecursiveGet, this also rebuilds lines, times and totals and reports status to
        // host.
        RecurseDirectory(state, host, events, root_, DisplaySwitches{});
        QCOMPARE(state.playlist.count(), 7);
        QVERIFY(!state.gatheringRecursively);
        QCOMPARE(state.oldDIR, root_);
        QCOMPARE(host.statuses.first(), u"Recursing directories..."_s);
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
        // Each 80,000-byte song plays 00:05, so the seven songs total 00:00:35.
        QCOMPARE(state.playlist.at(0).line, u" 1. "_s + root_ + u"/a.mp3 [Unknown] ( 00:05 )"_s);
        QCOMPARE(host.playlistStatuses, QStringList{u" 7 files total. Total Time : 00:00:35"_s});

        // A second run adds every song again.
        RecurseDirectory(state, host, events, root_, DisplaySwitches{});
        // Songs already in the playlist are added again: 7 + 7 rows.
        QCOMPARE(state.playlist.count(), 14);
        QVERIFY(state.playlist.at(13).line.startsWith(u" 14. "_s));
        // The numbering is padded anew for the larger count, so row 1 no longer starts as " 1. ".
        QVERIFY(state.playlist.at(0).line.startsWith(u"   1. "_s));
    }

    void recurseMyComputerWalksEachVolumeOnceAndReturns() {
        const QStringList expected = makeTree();
        QTemporaryDir here;
        writeFile(here.filePath(u"h.mp3"_s), songBytes(80000));
        AppState state;
        // A stale folder row shows that the selector's listing is replaced, not appended to.
        state.folder.append(FolderRow{.line = u"stale"_s});
        RecordingHost host;
        CountingEvents events;
        // The tree's top twice (as a bind mount would show it) and a drive
        // that is not there.
        RecurseMyComputer(state, host, events, here.path(),
                          {u"/no/such/drive"_s, root_, root_ + u"/"_s}, DisplaySwitches{});
        // root_ and root_/ count as one volume walked once, and the missing drive adds nothing, so
        // each tree song appears once; here is not among the drives, so h.mp3 is not gathered.
        QCOMPARE(paths(state.playlist), expected);
        QVERIFY(!state.gatheringRecursively);
        // oldDIR holds the tree's top without the trailing slash of the last drive given.
        QCOMPARE(state.oldDIR, root_);
        QVERIFY(host.statuses.contains(u"Recursing My Computer..."_s));
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
        // The selector's folder is listed anew.
        QCOMPARE(state.selector.folderPath, here.path());
        // Only h.mp3 is listed, shown by its name without the extension.
        QCOMPARE(state.folder.count(), 1);
        QCOMPARE(state.folder.at(0).line, u"h"_s);
    }

    // A chain of 20,000 folders "d", each in the one before: far more
    // levels than the process may open descriptors, and paths ten times as
    // long as one system call takes. Every song is found, in order, and
    // read by the rebuild.
    void deepChainUnderTheDescriptorLimit() {
        // Depths run from 0 to 20,000, so the chain has 20,001 folders.
        constexpr int Depth = 20000;
        // "s.mp3" at these depths; "e/x.mp3" beside the chain's next "d" at
        // two depths, which the walk reaches on its way back up.
        const std::vector<int> songDepths{0,     1,     2,     15,    16,    17,    31,    32,
                                          33,    100,   1023,  1024,  1025,  2047,  2048,  2049,
                                          3000,  4096,  5000,  8191,  10000, 12345, 15000, 16384,
                                          18000, 19000, 19998, 19999, 20000};
        // Side folders e at depth 0 and depth 3000.
        const std::vector<int> sideDepths{0, 3000};
        QStringList expected;
        QStringList sideSongs;
        {
            // Built through descriptors with mkdirat and openat, one level at a time, since full
            // paths soon pass what one system call accepts; at most two folder descriptors are
            // open at once.
            int fd = ::open(QFile::encodeName(root_).constData(), O_RDONLY | O_DIRECTORY);
            QString folder = root_;
            for (int depth = 0; depth <= Depth && fd >= 0; ++depth) {
                if (std::find(songDepths.begin(), songDepths.end(), depth) != songDepths.end()) {
                    QVERIFY(writeSongAt(fd, "s.mp3"));
                    expected.append(folder + u"/s.mp3"_s);
                }
                if (std::find(sideDepths.begin(), sideDepths.end(), depth) != sideDepths.end()) {
                    QCOMPARE(::mkdirat(fd, "e", 0700), 0);
                    const int side = ::openat(fd, "e", O_RDONLY | O_DIRECTORY);
                    QVERIFY(writeSongAt(side, "x.mp3"));
                    ::close(side);
                    // Prepended, since the walk meets the deeper side folder first on its way back
                    // up: depth 3000's song comes before depth 0's.
                    sideSongs.prepend(folder + u"/e/x.mp3"_s);
                }
                int below = -1;
                // No d is made below the last level, so below stays -1 and the loop ends.
                if (depth < Depth && ::mkdirat(fd, "d", 0700) == 0)
                    below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
                ::close(fd);
                fd = below;
                // folder is kept only for the expected paths; it is never opened.
                folder += u"/d"_s;
            }
            QCOMPARE(fd, -1);
        }
        expected += sideSongs;
        // 29 songs along the chain plus 2 side songs; a smaller count means the chain was not
        // built fully.
        QCOMPARE(expected.size(), 31);

        AppState state;
        RecordingHost host;
        CountingEvents events;
        const long memoryBefore = peakMemoryKilobytes();
        QElapsedTimer clock;
        clock.start();
        {
            // 1,024 descriptors against 20,000 levels, so the walk cannot hold one descriptor open
            // per level.
            const DescriptorLimit limit(1024);
            struct rlimit now {};
            ::getrlimit(RLIMIT_NOFILE, &now);
            // DescriptorLimit does not check setrlimit, so the lowered limit is confirmed here.
            QCOMPARE(now.rlim_cur, rlim_t(1024));
            RecurseDirectory(state, host, events, root_, DisplaySwitches{});
        }
        // Time and memory are only reported, not checked.
        qInfo("walk and rebuild: %lld ms, peak memory grew by %ld kB", clock.elapsed(),
              peakMemoryKilobytes() - memoryBefore);
        // Each folder's s.mp3 comes before its subfolder d, down the chain; the side songs follow
        // as the walk climbs back.
        QCOMPARE(paths(state.playlist), expected);
        // Each song was read at its full path: 80,000 bytes at 128 kbit/s.
        for (const PlaylistRow& row : state.playlist.rows())
            QCOMPARE(row.time, u" 00:05"_s);
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
    }

    void gatherStopsAtTheRowLimit() {
        makeTree();
        AppState state;
        // Two rows short of MaxTableRows, so only the first two songs of the tree fit.
        for (int i = 0; i < MaxTableRows - 2; ++i)
            state.playlist.append(PlaylistRow{.path = u"/no/such/song.mp3"_s});
        RecordingHost host;
        CountingEvents events;
        RecurseDirectory(state, host, events, root_, DisplaySwitches{});
        QCOMPARE(state.playlist.count(), MaxTableRows);
        QCOMPARE(state.playlist.at(MaxTableRows - 2).path, root_ + u"/a.mp3"_s);
        // C.M3U is the tree's second song in walk order.
        QCOMPARE(state.playlist.at(MaxTableRows - 1).path, root_ + u"/C.M3U"_s);
        QCOMPARE(host.messages.size(), 1);
        // The full table is reported once, not once for each song left out.
        QVERIFY(host.messages.first().contains(u"32767"_s));
        QVERIFY(!state.gatheringRecursively);
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
    }
};

QTEST_GUILESS_MAIN(TestRecursiveGet)
#include "tst_recursiveget.moc"
