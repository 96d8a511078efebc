/*
 * Tests the bitrate lookup from a song's header bytes, the seconds estimate from byte length and
 * bitrate, the " MM:SS" text, and the scan of a whole file into a SongInfo. A BitratePass carries
 * state between lookups: a bitrate byte with no entry reuses the pass's latest result, and a fresh
 * pass starts from 128. scanSong reads each file's header through the pass it is given, so the
 * order of scans within one pass decides their results, and a file that cannot be read leaves the
 * pass as it was.
 */
#include "mp3/SongInfo.h"
#include "mp3/TrackTime.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

// One song of a pass: its header bytes and what it is looked up as.
struct Header {
    // First header byte handed to the lookup; the row names call it byte 2.
    int versionByte;
    // The byte whose value picks the table entry.
    int bitrateByte;
};
// Registering the list lets it serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Header>)

class TestTrackTime : public QObject {
    Q_OBJECT

private:
    // Shared by every test and row; the same file names are written again and replace earlier
    // contents.
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void looksUpTheHeaderBitrate_data() {
        QTest::addColumn<int>("versionByte");
        QTest::addColumn<int>("bitrateByte");
        QTest::addColumn<int>("kbps");

        // With first byte 0xF3 these rows expect half the byte: 16 gives 8, up to 64 giving 32.
        QTest::newRow("16") << 0xF3 << 16 << 8;
        QTest::newRow("32") << 0xF3 << 32 << 16;
        QTest::newRow("48") << 0xF3 << 48 << 24;
        QTest::newRow("64") << 0xF3 << 64 << 32;
        // For 112 and 128 the first byte picks the result: 242 gives 56 and 64, 243 gives 96 and
        // 112.
        QTest::newRow("112, byte 2 242") << 242 << 112 << 56;
        QTest::newRow("112, byte 2 243") << 243 << 112 << 96;
        QTest::newRow("128, byte 2 242") << 242 << 128 << 64;
        QTest::newRow("128, byte 2 243") << 243 << 128 << 112;
        QTest::newRow("144") << 0xFB << 144 << 128;
        QTest::newRow("144 ignores byte 2") << 242 << 144 << 128;
        QTest::newRow("146 padding bit") << 0xFB << 146 << 128;
        QTest::newRow("148 48 kHz") << 0xFB << 148 << 128;
        QTest::newRow("160 is not 160") << 0xFB << 160 << 96;
        QTest::newRow("176 is not 192") << 0xFB << 176 << 112;
        QTest::newRow("192") << 0xFB << 192 << 128;
        QTest::newRow("208") << 0xFB << 208 << 256;
        // 209 differs from 208 only in its low bit yet expects 128, not 256, so that bit is not
        // masked off before the lookup.
        QTest::newRow("209 low bit set") << 0xFB << 209 << 128;
        // All-zero bytes give 128, which aShortFileSetsThePassToTheDefault relies on.
        QTest::newRow("0") << 0 << 0 << 128;
        QTest::newRow("224") << 0xFB << 224 << 128;
        QTest::newRow("255") << 0xFB << 255 << 128;
    }
    void looksUpTheHeaderBitrate() {
        QFETCH(int, versionByte);
        QFETCH(int, bitrateByte);
        QFETCH(int, kbps);
        // A fresh pass per row, so no row's remembered bitrate reaches the next.
        BitratePass pass;
        QCOMPARE(pass.bitrate(std::uint8_t(versionByte), std::uint8_t(bitrateByte)), kbps);
    }

    void bytesWithoutEntryKeepThePassBitrate_data() {
        QTest::addColumn<QList<Header>>("headers");
        QTest::addColumn<QList<int>>("kbps");

        QTest::newRow("80 first in a pass") << QList<Header>{{0xFB, 80}} << QList<int>{128};
        QTest::newRow("96 first in a pass") << QList<Header>{{0xFB, 96}} << QList<int>{128};
        QTest::newRow("80 after 208")
            << QList<Header>{{0xFB, 208}, {0xFB, 80}} << QList<int>{256, 256};
        QTest::newRow("96 and 80 after 112/242")
            << QList<Header>{{242, 112}, {0xFB, 96}, {0xFB, 80}} << QList<int>{56, 56, 56};
        // Trace: 16 gives 8, 80 has no entry and keeps 8, 160 gives 96, and 96 then keeps 96, the
        // latest value and not the first.
        QTest::newRow("the latest file counts")
            << QList<Header>{{0xFB, 16}, {0xFB, 80}, {0xFB, 160}, {0xFB, 96}}
            << QList<int>{8, 8, 96, 96};
        // 255 gives 128, which becomes the remembered value, so the following 80 gives 128 rather
        // than 8.
        QTest::newRow("a default is remembered too")
            << QList<Header>{{0xFB, 16}, {0xFB, 255}, {0xFB, 80}} << QList<int>{8, 128, 128};
    }
    void bytesWithoutEntryKeepThePassBitrate() {
        QFETCH(QList<Header>, headers);
        QFETCH(QList<int>, kbps);
        BitratePass pass;
        QList<int> looked;
        for (const Header& header : headers)
            looked.append(
                pass.bitrate(std::uint8_t(header.versionByte), std::uint8_t(header.bitrateByte)));
        QCOMPARE(looked, kbps);
    }

    // The second pass does not see the 256 found by the first.
    void aNewPassStartsAt128() {
        BitratePass first;
        QCOMPARE(first.bitrate(0xFB, 208), 256);
        BitratePass second;
        QCOMPARE(second.bitrate(0xFB, 80), 128);
    }

    void estimatesTheTime_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("versionByte");
        QTest::addColumn<int>("bitrateByte");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("time");

        // The rows expect length × 8 ÷ (kbps × 1000), rounded down: 3,000,000 × 8 ÷ 128,000 =
        // 187.5, giving 187, which is 3 min 7 s.
        QTest::newRow("3,000,000 at 144") << qint64(3'000'000) << 0xFB << 144 << 187 << u" 03:07"_s;
        QTest::newRow("5,000,000 at 208") << qint64(5'000'000) << 0xFB << 208 << 156 << u" 02:36"_s;
        QTest::newRow("2,500,000 at 128/242")
            << qint64(2'500'000) << 242 << 128 << 312 << u" 05:12"_s;
        // 120,000,000 × 8 ÷ 128,000 = 7500 s, or 125 min; the minutes run on past 60 and 99.
        QTest::newRow("120,000,000 at 128 kbit/s")
            << qint64(120'000'000) << 0xFB << 144 << 7500 << u" 125:00"_s;
        // 999 × 8 ÷ 8,000 = 0.999 rounds down to 0, and 1000 gives exactly 1.
        QTest::newRow("999 at 8 kbit/s") << qint64(999) << 0xF3 << 16 << 0 << u" 00:00"_s;
        QTest::newRow("1000 at 8 kbit/s") << qint64(1000) << 0xF3 << 16 << 1 << u" 00:01"_s;
        QTest::newRow("empty") << qint64(0) << 0xFB << 144 << 0 << u" 00:00"_s;
    }
    void estimatesTheTime() {
        QFETCH(qint64, length);
        QFETCH(int, versionByte);
        QFETCH(int, bitrateByte);
        QFETCH(int, seconds);
        QFETCH(QString, time);

        BitratePass pass;
        // The bitrate comes from a pass lookup, as in a file scan, so the rows give header bytes
        // and not kbit/s.
        const int kbps = pass.bitrate(std::uint8_t(versionByte), std::uint8_t(bitrateByte));
        QCOMPARE(estimateSeconds(length, kbps), seconds);
        QCOMPARE(TrackTime(seconds), time);
    }

    void writesMinutesAndSeconds_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("time");
        // The text always starts with a space and has at least two minute digits, growing to three
        // at 6000 s.
        QTest::newRow("0") << 0 << u" 00:00"_s;
        QTest::newRow("59") << 59 << u" 00:59"_s;
        QTest::newRow("60") << 60 << u" 01:00"_s;
        QTest::newRow("187") << 187 << u" 03:07"_s;
        QTest::newRow("5999") << 5999 << u" 99:59"_s;
        QTest::newRow("6000") << 6000 << u" 100:00"_s;
        QTest::newRow("7500") << 7500 << u" 125:00"_s;
    }
    void writesMinutesAndSeconds() {
        QFETCH(int, seconds);
        QFETCH(QString, time);
        QCOMPARE(TrackTime(seconds), time);
    }

    void scansSongFiles_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("tagged");

        TagFields fields;
        fields.title = "Song";
        // The tag block counts towards the length: 15,872 + 128 bytes at 8 kbit/s.
        QTest::newRow("tagged, 16,000 bytes at 8 kbit/s")
            << songBytes(15'872, 16, 0xF3, fields) << 16 << u" 00:16"_s << true;
        // 64,000 × 8 ÷ 32,000 = 16 s.
        QTest::newRow("untagged, 64,000 bytes at 32 kbit/s")
            << songBytes(64'000, 64, 0xF3) << 16 << u" 00:16"_s << false;
        // No frame header falls back to 128: 48,000 × 8 ÷ 128,000 = 3 s.
        QTest::newRow("no frame header") << QByteArray(48'000, 'x') << 3 << u" 00:03"_s << false;
        // Two bytes at the 128 default give 2 × 8 ÷ 128,000, which rounds down to 0.
        QTest::newRow("two bytes") << QByteArray("\xFF\xFB") << 0 << u" 00:00"_s << false;
        QTest::newRow("empty") << QByteArray() << 0 << u" 00:00"_s << false;
    }
    void scansSongFiles() {
        QFETCH(QByteArray, contents);
        QFETCH(int, seconds);
        QFETCH(QString, time);
        QFETCH(bool, tagged);
        // Every row writes to this one path and replaces the previous row's file.
        const QString path = dir.filePath(u"song.mp3"_s);
        writeFile(path, contents);

        BitratePass pass;
        const SongInfo info = scanSong(path, pass);
        QCOMPARE(info.seconds, seconds);
        QCOMPARE(info.time, time);
        QCOMPARE(info.tag.has_value(), tagged);
    }

    void aMissingFileLeavesThePassAlone() {
        const QString slow = dir.filePath(u"slow.mp3"_s);
        const QString unknown = dir.filePath(u"unknown.mp3"_s);
        writeFile(slow, songBytes(1000, 16, 0xF3));
        writeFile(unknown, songBytes(16'000, 80, 0xF3));

        BitratePass pass;
        // 1000 × 8 ÷ 8,000 = 1 s, leaving the pass at 8 kbit/s.
        QCOMPARE(scanSong(slow, pass).seconds, 1);
        // A file that is not there gives an all-empty SongInfo.
        const SongInfo missing = scanSong(dir.filePath(u"gone.mp3"_s), pass);
        QCOMPARE(missing.seconds, 0);
        QCOMPARE(missing.time, u" 00:00"_s);
        QVERIFY(!missing.tag);
        // Still 8 kbit/s from the first file, not the default.
        QCOMPARE(scanSong(unknown, pass).seconds, 16);
    }

    void aShortFileSetsThePassToTheDefault() {
        const QString slow = dir.filePath(u"slow.mp3"_s);
        const QString tiny = dir.filePath(u"tiny.mp3"_s);
        const QString unknown = dir.filePath(u"unknown.mp3"_s);
        writeFile(slow, songBytes(1000, 16, 0xF3));
        writeFile(tiny, QByteArray("\xFF\xF3"));
        writeFile(unknown, songBytes(16'000, 96, 0xF3));

        // Trace: slow leaves 8 kbit/s, tiny replaces it with 128, and unknown's byte 96 has no
        // entry, so 16,000 × 8 ÷ 128,000 = 1 s, where 8 kbit/s would have given 16.
        BitratePass pass;
        QCOMPARE(scanSong(slow, pass).seconds, 1);
        QCOMPARE(scanSong(tiny, pass).seconds, 0);
        // The short file's missing byte 3 read as 0, which looks up as 128.
        QCOMPARE(scanSong(unknown, pass).seconds, 1);
    }
};

QTEST_GUILESS_MAIN(TestTrackTime)
#include "tst_tracktime.moc"
