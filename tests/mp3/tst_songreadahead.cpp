/*
 * Checks that SongReadAhead hands back each song's read result in list order, whether the caller
 * reads alone or reader threads fill a ring of a given size. The class also joins its readers when
 * it is destroyed midway through the list. initTestCase writes six kinds of song into one
 * temporary folder and records the summary each should read as. The tests build long path lists by
 * cycling through those kinds. They compare what next() returns, flattened by summary(), against
 * the matching expected strings.
 */
#include "core/fs/PathCodec.h"
#include "mp3/SongReadAhead.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// What a read found, in a form QCOMPARE prints.
QString summary(const SongFileBytes& bytes) {
    // The tag text stops at the first NUL or after 8 bytes. For the tagged kinds, "TAG" plus the 5
    // letters of "Title" fill the cap exactly, so the blank padding after the title never shows.
    return u"readable %1 length %2 header %3/%4 tag %5 %6"_s.arg(bytes.readable)
        .arg(bytes.length)
        .arg(bytes.versionByte)
        .arg(bytes.bitrateByte)
        .arg(bytes.hasTagBlock)
        .arg(QString::fromLatin1(
            reinterpret_cast<const char*>(bytes.tagBlock.data()),
            qsizetype(::strnlen(reinterpret_cast<const char*>(bytes.tagBlock.data()), 8))));
}

} // namespace

class TestSongReadAhead : public QObject {
    Q_OBJECT

private:
    // Holds every song the tests read, for the whole test case, since kinds keeps paths into it.
    QTemporaryDir dir;
    // One song of each kind the readers meet, and what reading it gives.
    QStringList kinds;
    // Kept parallel to kinds: the summary at index i belongs to the path at index i.
    QStringList expected;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        const TagFields tag{"Title", "Artist", "Album", "1999", "note", 7, ' '};
        kinds << writeSong(dir.path(), u"tagged.mp3"_s, songBytes(4000, 160, 0xFB, tag));
        // 4128 is the 4000 audio bytes plus the 128-byte tag block, and 251 is the 0xFB passed as
        // the header byte.
        expected << u"readable 1 length 4128 header 251/160 tag 1 TAGTitle"_s;
        kinds << writeSong(dir.path(), u"untagged.mp3"_s, songBytes(3000, 144, 0xFA));
        expected << u"readable 1 length 3000 header 250/144 tag 1 "_s;
        kinds << writeSong(dir.path(), u"empty.mp3"_s, QByteArray());
        // An empty file still reads as readable with length 0, while a missing one is unreadable.
        expected << u"readable 1 length 0 header 0/0 tag 0 "_s;
        kinds << dir.filePath(u"missing.mp3"_s);
        expected << u"readable 0 length 0 header 0/0 tag 0 "_s;
        // A folder in a song's place opens but cannot be read.
        kinds << dir.filePath(u"folder.mp3"_s);
        QVERIFY(QDir(dir.path()).mkdir(u"folder.mp3"_s));
        expected << u"readable 0 length 0 header 0/0 tag 0 "_s;
        // A name that is not UTF-8 is opened by its own bytes.
        kinds << writeSong(dir.path(), pathFromBytes("caf\xE9.mp3"),
                           songBytes(2000, 128, 0xFB, tag));
        expected << u"readable 1 length 2128 header 251/128 tag 1 TAGTitle"_s;
    }

    void takesEverySongInListOrder_data() {
        QTest::addColumn<int>("songs");
        QTest::addColumn<int>("readers");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("startAfter"); // songs taken before the readers start
        QTest::addColumn<int>("threads");

        // The rows expect as many reader threads as there are songs, capped at the readers asked
        // for. One song or zero readers start no thread at all.
        QTest::newRow("no songs") << 0 << 8 << 256 << 0 << 0;
        QTest::newRow("one song is read by the caller") << 1 << 8 << 256 << 0 << 0;
        QTest::newRow("fewer songs than readers") << 3 << 8 << 256 << 0 << 3;
        QTest::newRow("each kind once") << 6 << 4 << 256 << 0 << 4;
        QTest::newRow("many more songs than the ring") << 500 << 4 << 8 << 0 << 4;
        QTest::newRow("ring of one") << 60 << 4 << 1 << 0 << 4;
        QTest::newRow("readers take over mid-list") << 300 << 4 << 16 << 37 << 4;
        QTest::newRow("no readers") << 20 << 0 << 256 << 0 << 0;
    }
    void takesEverySongInListOrder() {
        QFETCH(int, songs);
        QFETCH(int, readers);
        QFETCH(int, window);
        QFETCH(int, startAfter);
        QFETCH(int, threads);

        QStringList paths;
        QStringList wanted;
        // 7 is prime to the 6 kinds, so neighbours differ on every lap.
        for (int i = 0; i < songs; ++i) {
            paths << kinds.at(i * 7 % kinds.size());
            wanted << expected.at(i * 7 % kinds.size());
        }

        // With a window of 1 or 8 and hundreds of songs, the readers must wrap the ring many
        // times.
        SongReadAhead ahead(paths, readers, window);
        QStringList got;
        while (got.size() < startAfter)
            got << summary(ahead.next());
        // The first startAfter songs are taken by the caller before any reader runs. The readers
        // must resume right after them, so got only matches wanted if no song is skipped or read
        // twice.
        ahead.startReaders();
        QCOMPARE(ahead.readerCount(), threads);
        while (ahead.hasNext())
            got << summary(ahead.next());
        QCOMPARE(got, wanted);
    }

    // A listing or rebuild that ends before its last song stops the readers
    // that wait for room and those still reading.
    void stopsEarlyAndJoinsItsReaders_data() {
        QTest::addColumn<int>("taken");
        QTest::newRow("nothing taken") << 0;
        QTest::newRow("a few taken") << 5;
        QTest::newRow("a ring and more taken") << 40;
    }
    // The SongReadAhead goes out of scope at the closing brace with most of its 3000 songs
    // untaken. The test only finishes if destruction stops and joins all six readers, including
    // those blocked on a full ring of 16.
    void stopsEarlyAndJoinsItsReaders() {
        QFETCH(int, taken);
        QStringList paths;
        for (int i = 0; i < 3000; ++i)
            paths << kinds.at(i % kinds.size());
        {
            SongReadAhead ahead(paths, 6, 16);
            ahead.startReaders();
            for (int i = 0; i < taken; ++i)
                QCOMPARE(summary(ahead.next()), expected.at(i % kinds.size()));
            QVERIFY(ahead.hasNext());
        }
    }
};

QTEST_GUILESS_MAIN(TestSongReadAhead)
#include "tst_songreadahead.moc"
