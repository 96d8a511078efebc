#include "core/fs/PathCodec.h"
#include "files/M3u.h"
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

// What a listed playlist file turns into before it is imported.
enum class Change { Removed, Folder, NamedPipe, LinkLoop, ZeroBytes };

} // namespace

Q_DECLARE_METATYPE(Change)

// A playlist file of the folder list changes before the user imports it:
// the import adds nothing, waits on nothing, and still rebuilds the
// playlist that was there.
class TestImportFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changedPlaylistFile_data() {
        QTest::addColumn<Change>("how");
        QTest::newRow("removed") << Change::Removed;
        QTest::newRow("a folder") << Change::Folder;
        QTest::newRow("a named pipe") << Change::NamedPipe;
        QTest::newRow("a link loop") << Change::LinkLoop;
        QTest::newRow("zero bytes") << Change::ZeroBytes;
    }
    void changedPlaylistFile() {
        QFETCH(Change, how);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString root = QDir::cleanPath(temp.path());
        const QString song = writeSong(root, u"song.mp3"_s, songBytes(80000));
        const QString list = root + u"/mix.m3u"_s;
        const QByteArray listBytes = pathToBytes(list);
        switch (how) {
        case Change::Removed:
            break;
        case Change::Folder:
            QCOMPARE(::mkdir(listBytes.constData(), 0755), 0);
            break;
        case Change::NamedPipe:
            QCOMPARE(::mkfifo(listBytes.constData(), 0644), 0);
            break;
        case Change::LinkLoop:
            QCOMPARE(::symlink("mix.m3u", listBytes.constData()), 0);
            break;
        case Change::ZeroBytes:
            writeFile(list, {});
            break;
        }

        AppState state;
        state.playlist.append(PlaylistRow{.path = song});
        RecordingHost host;
        // Were the import to wait on the pipe, the pipe's other end is
        // opened after a while: the test then fails rather than hangs.
        std::atomic<bool> done = false;
        std::thread guard([&] {
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!done)
                ::close(::open(listBytes.constData(), O_WRONLY | O_NONBLOCK));
        });
        QElapsedTimer clock;
        clock.start();
        importPlaylistFile(state, host, list, DisplaySwitches{});
        const qint64 took = clock.elapsed();
        done = true;
        guard.join();
        QVERIFY2(took < 4000, "the import waited on the playlist file");

        QCOMPARE(state.playlist.count(), 1);
        QCOMPARE(state.playlist.at(0).line, u" 1. "_s + song + u" [Unknown] ( 00:05 )"_s);
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
        QVERIFY(host.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImportFaults)
#include "tst_importfaults.moc"
