// The reader of the player's labels on its own thread: every label in list
// order, a list dropped for a new one, and a reader destroyed mid-read.

#include "support/Fixtures.h"
#include "winplay3/LabelReader.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

using namespace tm2::test;
using namespace tm2::winplay3;

namespace {

constexpr int songCount = 2000;

// Every fifth song has no tag and shows its file name.
QString expectedLabel(int song) {
    if (song % 5 == 0)
        return QStringLiteral("song %1.mp3").arg(song, 4, 10, QLatin1Char('0'));
    return QStringLiteral("Artist %1 - Title %1").arg(song);
}

// What a reader handed back, and whether each batch followed on from the
// one before.
struct Received {
    QStringList labels;
    bool inOrder = true;
    int batches = 0;

    void connectTo(LabelReader& reader, QObject* context) {
        QObject::connect(&reader, &LabelReader::labelsRead, context,
                         [this](int first, const QStringList& batch) {
                             inOrder = inOrder && first == labels.size();
                             labels += batch;
                             ++batches;
                         });
    }
};

} // namespace

class LabelReaderTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QStringList paths_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        for (int song = 0; song < songCount; ++song) {
            std::optional<TagFields> tag;
            if (song % 5 != 0)
                tag = TagFields{.title = "Title " + QByteArray::number(song),
                                .artist = "Artist " + QByteArray::number(song)};
            paths_.append(writeSong(
                dir_.path(), QStringLiteral("song %1.mp3").arg(song, 4, 10, QLatin1Char('0')),
                songBytes(400, 144, 0xFB, tag)));
        }
    }

    // All labels come back in list order, in more than one batch; after a
    // stop the reader takes a list again.
    void handsBackEveryLabelInOrder() {
        LabelReader reader;
        Received received;
        received.connectTo(reader, this);
        reader.read(paths_);
        QTRY_COMPARE_WITH_TIMEOUT(received.labels.size(), songCount, 30000);
        QVERIFY(received.inOrder);
        QVERIFY(received.batches > 1);
        for (int song = 0; song < songCount; ++song)
            QCOMPARE(received.labels[song], expectedLabel(song));

        reader.stop();
        Received again;
        again.connectTo(reader, this);
        reader.read(paths_.mid(1, 2));
        QTRY_COMPARE_WITH_TIMEOUT(again.labels, QStringList({expectedLabel(1), expectedLabel(2)}),
                                  10000);
    }

    // Labels of the first list read while the loop did not turn are on
    // their way when a new list is given: none of them is handed on.
    void aNewListDropsTheOneBefore() {
        LabelReader reader;
        Received received;
        received.connectTo(reader, this);
        reader.read(paths_);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.read(paths_.mid(1001, 3));
        const QStringList expected = {expectedLabel(1001), expectedLabel(1002),
                                      expectedLabel(1003)};
        QTRY_COMPARE_WITH_TIMEOUT(received.labels, expected, 10000);
        QTest::qWait(300);
        QCOMPARE(received.labels, expected);
        QVERIFY(received.inOrder);
    }

    // Destroyed while it reads a long list, the reader ends its thread and
    // waits for it; nothing is handed on afterwards.
    void destroyedMidReadStopsItsThread() {
        QStringList longList;
        for (int round = 0; round < 20; ++round)
            longList += paths_;
        auto reader = std::make_unique<LabelReader>();
        Received received;
        received.connectTo(*reader, this);
        reader->read(longList);
        QTRY_VERIFY_WITH_TIMEOUT(received.batches > 0, 10000);
        QElapsedTimer clock;
        clock.start();
        reader.reset();
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        const qsizetype handedOn = received.labels.size();
        QVERIFY(handedOn < longList.size());
        QTest::qWait(300);
        QCOMPARE(received.labels.size(), handedOn);
    }
};

QTEST_GUILESS_MAIN(LabelReaderTest)
#include "tst_labelreader.moc"
