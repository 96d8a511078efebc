/*
 * Tests the MP3 decoder and the playback object against tone files that lame writes into a
 * temporary folder. decodeAll drives the decoder the way the player does: open, then read blocks
 * until the result is anything but Data, counting sample frames from the bytes returned. Reports
 * collects the Playback signals, which arrive queued from the decoding thread, so checks on them
 * poll with the QTRY macros while the test's event loop runs. The tests cover length, seeking,
 * refusal of non-MP3 input, damaged input, WAV output, failure reports and pacing with null
 * output.
 */
#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"
#include "winplay3/Mp3Decoder.h"
#include "winplay3/Playback.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace tm2;
using namespace tm2::test;
using namespace tm2::winplay3;

namespace {

// When opened is false, no read was made; failed records that the last read returned Failed, and
// samples still includes what that read delivered.
struct Decoded {
    bool opened = false;
    bool failed = false;
    qint64 samples = 0;
};

// Decodes a whole file as the player does, counting sample frames.
Decoded decodeAll(const QString& path) {
    Mp3Decoder decoder;
    Decoded result;
    result.opened = decoder.open(path);
    if (!result.opened)
        return result;
    // The buffer is sized to the decoder's own blockSize; read fills at most buffer.size() bytes
    // and reports the count in got.
    std::vector<unsigned char> buffer(decoder.blockSize());
    for (;;) {
        std::size_t got = 0;
        const Mp3Decoder::Read read = decoder.read(buffer.data(), buffer.size(), got);
        // Frames are bytes divided by two per channel: 4608 bytes of stereo give 4608 / 4 = 1152
        // frames. The count is taken before the result is checked, so bytes from a final end or
        // Failed read still count.
        result.samples += qint64(got) / (2 * decoder.channels());
        if (read == Mp3Decoder::Read::Failed)
            result.failed = true;
        if (read != Mp3Decoder::Read::Data)
            return result;
    }
}

// What a Playback reports, taken in on the test's thread (the reports come
// from the decoding thread, queued).
struct Reports : QObject {
    explicit Reports(Playback& playback) {
        connect(&playback, &Playback::started, this, [this](int token, double seconds) {
            started.append({token, seconds});
        });
        connect(&playback, &Playback::finished, this,
                [this](int token) { finished.append(token); });
        connect(&playback, &Playback::failed, this, [this](int token, const QString& note) {
            failed.append({token, note});
        });
        connect(&playback, &Playback::outputClosed, this, [this] { ++closed; });
    }
    QList<std::pair<int, double>> started;
    QList<int> finished;
    QList<std::pair<int, QString>> failed;
    int closed = 0;
};

} // namespace

class PlaybackTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    // second_ and half_ are filled in initTestCase, which QtTest runs before every other test.
    QString second_; // a 1-second tone
    QString half_;   // a half-second tone
    // The raw bytes of the one-second tone are the base for the header-only, cut and damaged
    // inputs.
    QByteArray secondBytes_;

    QString at(const QString& name) const { return dir_.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        second_ = at(QStringLiteral("second.mp3"));
        half_ = at(QStringLiteral("half.mp3"));
        QVERIFY2(makeToneMp3(second_, toneRate), "lame must be installed");
        QVERIFY(makeToneMp3(half_, toneRate / 2));
        QFile file(second_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        secondBytes_ = file.readAll();
    }

    void decodesTheWholeSong() {
        Mp3Decoder decoder;
        QVERIFY(decoder.open(second_));
        QCOMPARE(decoder.rate(), long(toneRate));
        QCOMPARE(decoder.channels(), 2);
        // totalSamples may differ from one second of samples by at most one frame's worth,
        // frameSamples.
        QVERIFY(qAbs(decoder.totalSamples() - toneRate) <= frameSamples);
        const Decoded decoded = decodeAll(second_);
        QVERIFY(!decoded.failed);
        QVERIFY2(qAbs(decoded.samples - toneRate) <= frameSamples,
                 qPrintable(QString::number(decoded.samples)));
    }

    void seeksThroughTheFrameIndex() {
        Mp3Decoder decoder;
        QVERIFY(decoder.open(second_));
        // The seek goes to 0.75 s. Reading on should then yield about a quarter second, toneRate /
        // 4 frames.
        QVERIFY(decoder.seek(toneRate * 3 / 4));
        QCOMPARE(decoder.position(), qint64(toneRate * 3 / 4));
        std::vector<unsigned char> buffer(decoder.blockSize());
        qint64 rest = 0;
        std::size_t got = 0;
        while (decoder.read(buffer.data(), buffer.size(), got) == Mp3Decoder::Read::Data)
            rest += qint64(got) / 4;
        QVERIFY2(qAbs(rest - toneRate / 4) <= frameSamples, qPrintable(QString::number(rest)));
    }

    // Found by fuzzing: in this damaged stream the frame index sends a seek
    // to 57/63 of 3,840 samples to sample 10,386.
    void seekInDamagedSongStaysWithinTheSong() {
        const QString path = at(QStringLiteral("damaged-seek.mp3"));
        writeFile(path,
                  QByteArray::fromHex(
                      "f4ffff000b5bffff000ba04bfff40001e4f4ffff000b5bffff000ba04bfff40001e7f7"));
        Mp3Decoder decoder;
        QVERIFY(decoder.open(path));
        QVERIFY(decoder.totalSamples() > 0);
        // The seek's result is not checked. The test asks only that the position never passes
        // totalSamples, during reading or after it.
        decoder.seek(decoder.totalSamples() * 57 / 63);
        std::vector<unsigned char> buffer(decoder.blockSize());
        std::size_t got = 0;
        while (decoder.read(buffer.data(), buffer.size(), got) == Mp3Decoder::Read::Data)
            QVERIFY(decoder.position() <= decoder.totalSamples());
        QVERIFY2(
            decoder.position() <= decoder.totalSamples(),
            qPrintable(
                QStringLiteral("%1 of %2").arg(decoder.position()).arg(decoder.totalSamples())));
    }

    void refusesWhatIsNoMp3_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("just some words\n").repeated(300);
        QTest::newRow("zeros") << QByteArray(20000, '\0');
        // The first four bytes of a real file: a frame header with nothing after it.
        QTest::newRow("header only") << secondBytes_.left(4);
    }
    void refusesWhatIsNoMp3() {
        QFETCH(QByteArray, bytes);
        const QString path = at(QStringLiteral("not.mp3"));
        writeFile(path, bytes);
        Mp3Decoder decoder;
        QVERIFY(!decoder.open(path));
        QVERIFY(!decoder.errorText().isEmpty());
        // A path that does not exist must also fail to open.
        QVERIFY(!decoder.open(at(QStringLiteral("missing.mp3"))));
    }

    // Cut and damaged songs and random files end in a result, never a crash
    // (the sanitizers watch), and never give more sound than the song holds.
    void survivesDamagedInput() {
        const QString path = at(QStringLiteral("damaged.mp3"));
        // Prefixes grow in steps of 97 bytes from empty to just short of the whole file. None may
        // decode to more than one second plus one frame.
        for (qsizetype cut = 0; cut < secondBytes_.size(); cut += 97) {
            writeFile(path, secondBytes_.left(cut));
            const Decoded decoded = decodeAll(path);
            QVERIFY(decoded.samples <= toneRate + frameSamples);
        }
        QRandomGenerator random(4242);
        for (int round = 0; round < 60; ++round) {
            QByteArray bytes = secondBytes_;
            // Flip a few bytes, or fill the file with noise after a real header.
            if (round % 2 == 0) {
                for (int flips = 0; flips < 40; ++flips)
                    bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            } else {
                // Starting at 4 + round keeps the real four-byte header and shifts where the noise
                // begins from round to round.
                for (qsizetype i = 4 + round; i < bytes.size(); ++i)
                    bytes[i] = char(random.bounded(256));
            }
            writeFile(path, bytes);
            const Decoded decoded = decodeAll(path);
            QVERIFY(decoded.samples <= 4 * toneRate);
        }
        for (int round = 0; round < 20; ++round) {
            // bounded(1, 30000) excludes its upper end, so the noise runs from 1 to 29,999 bytes.
            QByteArray noise(random.bounded(1, 30000), Qt::Uninitialized);
            for (char& byte : noise)
                byte = char(random.bounded(256));
            writeFile(path, noise);
            const Decoded decoded = decodeAll(path);
            QVERIFY(decoded.samples <= 4 * toneRate);
        }
    }

    // The WAV writer gets every sample of the songs and is complete once
    // the output stops.
    void writesTheSongsToWav() {
        const QString wavPath = at(QStringLiteral("out.wav"));
        Playback playback({OutputChoice::Kind::Wav, pathToBytes(wavPath)});
        Reports reports(playback);
        // The token, 7 here, is handed back in every report about this song, which is how finished
        // and started are matched to it.
        playback.play(second_, 7);
        QTRY_COMPARE_WITH_TIMEOUT(reports.finished, QList<int>{7}, 20000);
        QCOMPARE(reports.started.size(), 1);
        QCOMPARE(reports.started[0].first, 7);
        // started carries the song's length in seconds, here within 30 ms of one second.
        QVERIFY(qAbs(reports.started[0].second - 1.0) < 0.03);
        playback.play(half_, 8);
        QTRY_COMPARE_WITH_TIMEOUT(reports.finished, QList<int>({7, 8}), 20000);
        // wavFrames gives -1 while the WAV file is not complete. The output stays open between
        // songs, and only stop(true) leads to outputClosed.
        QCOMPARE(wavFrames(readFile(wavPath)), -1); // still open
        playback.stop(true);
        QTRY_COMPARE_WITH_TIMEOUT(reports.closed, 1, 20000);
        const qint64 frames = wavFrames(readFile(wavPath));
        // Both songs end up in one file: 1 s + 0.5 s = toneRate * 3 / 2 frames.
        QVERIFY2(qAbs(frames - toneRate * 3 / 2) <= frameSamples,
                 qPrintable(QString::number(frames)));
    }

    void reportsABadSongAsFailed() {
        const QString path = at(QStringLiteral("words.mp3"));
        writeFile(path, QByteArray("no sound here\n").repeated(100));
        Playback playback({OutputChoice::Kind::Null});
        Reports reports(playback);
        playback.play(path, 3);
        QTRY_COMPARE_WITH_TIMEOUT(reports.failed.size(), 1, 10000);
        QCOMPARE(reports.failed[0].first, 3);
        QVERIFY(!reports.failed[0].second.isEmpty());
        // A song that fails to open never reports started.
        QVERIFY(reports.started.isEmpty());
    }

    // With no sound to wait for, a song still takes as long as it lasts;
    // pausing holds it, seeking shortens it.
    void nullOutputKeepsTheSongsPace() {
        Playback playback({OutputChoice::Kind::Null});
        Reports reports(playback);
        QElapsedTimer clock;
        clock.start();
        playback.play(half_, 1);
        QTRY_COMPARE_WITH_TIMEOUT(reports.finished.size(), 1, 10000);
        // 450 ms leaves 50 ms of slack under the half second the song lasts.
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));

        playback.play(second_, 2);
        // The test waits for the second song's start, so the pause falls on song 2 and not on the
        // gap between songs.
        QTRY_COMPARE_WITH_TIMEOUT(reports.started.size(), 2, 10000);
        playback.setPaused(true);
        clock.restart();
        QTest::qWait(1500);
        // No song finishes during the 1.5 s pause.
        QCOMPARE(reports.finished.size(), 1);
        playback.setPaused(false);
        playback.seekTo(0.9);
        QTRY_COMPARE_WITH_TIMEOUT(reports.finished, QList<int>({1, 2}), 10000);
        // The clock was restarted at the pause, so elapsed includes the 1500 ms wait. After the
        // seek to 0.9 s only about 0.1 s is left, while unseeked the song would need 1 s more. The
        // 900 ms allowance therefore shows that the seek shortened it.
        QVERIFY2(clock.elapsed() < 1500 + 900, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(PlaybackTest)
#include "tst_playback.moc"
