// The player window's list of songs: shown at once by file name, each row
// taking its label as it is read, a replaced list, the marks that "Next",
// "Previous" and a chosen song move, and a window closed mid-read.

#include "core/fs/PathCodec.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "winplay3/PlayerWindow.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

using namespace tm2::test;
using namespace tm2::winplay3;

namespace {

constexpr int bulkCount = 3000;

QString bulkLabel(int song) {
    return QStringLiteral("Bulk artist - Bulk %1").arg(song);
}

QStringList rowTexts(const QListView* list) {
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts.append(list->model()->index(row, 0).data().toString());
    return texts;
}

bool isMarked(const QListView* list, int row) {
    return list->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
}

// The rows the model reported changed since the spy began.
QSet<int> changedRows(const QSignalSpy& spy) {
    QSet<int> rows;
    for (const QList<QVariant>& arguments : spy) {
        const int first = arguments.at(0).toModelIndex().row();
        const int last = arguments.at(1).toModelIndex().row();
        for (int row = first; row <= last; ++row)
            rows.insert(row);
    }
    return rows;
}

} // namespace

class PlayerSongListTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString tagged_;
    QString titled_;
    QString plain_;
    QString foreign_; // a file name that is not UTF-8
    QString missing_;
    QStringList bulk_;

    // A window showing `songs`, stopped at once: the songs do not decode,
    // and the player would otherwise skip through them.
    static void showStopped(PlayerWindow& window, const QStringList& songs) {
        window.setList({songs, {}});
        control<QPushButton>(&window, "stopButton")->click();
        QVERIFY(!window.isPlaying());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QString folder = dir_.path();
        tagged_ =
            writeSong(folder, QStringLiteral("tagged.mp3"),
                      songBytes(400, 144, 0xFB, TagFields{.title = "Song", .artist = "Band"}));
        titled_ = writeSong(folder, QStringLiteral("titled.mp3"),
                            songBytes(400, 144, 0xFB, TagFields{.title = "Alone"}));
        plain_ = writeSong(folder, QStringLiteral("plain.mp3"), songBytes(400));
        foreign_ = tm2::pathFromBytes(tm2::pathToBytes(folder) + "/caf\xE9.mp3");
        writeFile(foreign_, songBytes(400));
        missing_ = folder + QStringLiteral("/missing.mp3");
        for (int song = 0; song < bulkCount; ++song) {
            bulk_.append(writeSong(folder, QStringLiteral("bulk %1.mp3").arg(song),
                                   songBytes(400, 144, 0xFB,
                                             TagFields{.title = "Bulk " + QByteArray::number(song),
                                                       .artist = "Bulk artist"})));
        }
    }

    // The list shows at once with file names (the current song with its
    // label, which its name above the list shows too); the labels then
    // come in: from the tag, else the file name, also of a missing file.
    void showsFileNamesAtOnceAndThenTheLabels() {
        PlayerWindow window({OutputChoice::Kind::Null});
        window.show();
        auto* list = control<QListView>(&window, "songList");
        showStopped(window, {tagged_, titled_, plain_, foreign_, missing_});
        QCOMPARE(rowTexts(list),
                 QStringList({QStringLiteral("\u25B6 Band - Song"), QStringLiteral("titled.mp3"),
                              QStringLiteral("plain.mp3"), QStringLiteral("caf\u00E9.mp3"),
                              QStringLiteral("missing.mp3")}));
        QCOMPARE(control<QLabel>(&window, "songLabel")->text(), QStringLiteral("Band - Song"));
        QTRY_COMPARE_WITH_TIMEOUT(
            rowTexts(list),
            QStringList({QStringLiteral("\u25B6 Band - Song"), QStringLiteral("Alone"),
                         QStringLiteral("plain.mp3"), QStringLiteral("caf\u00E9.mp3"),
                         QStringLiteral("missing.mp3")}),
            10000);
        QVERIFY(isMarked(list, 0) && !isMarked(list, 1));
    }

    // A list given while the one before is still being read shows only
    // its own labels, then and later.
    void aReplacedListShowsOnlyItsOwnLabels() {
        PlayerWindow window({OutputChoice::Kind::Null});
        window.show();
        auto* list = control<QListView>(&window, "songList");
        showStopped(window, bulk_);
        // The reader gets on with the long list while the loop stands.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        showStopped(window, {titled_, plain_});
        const QStringList expected = {QStringLiteral("\u25B6 Alone"), QStringLiteral("plain.mp3")};
        QCOMPARE(rowTexts(list), expected);
        QTest::qWait(500);
        QCOMPARE(rowTexts(list), expected);
    }

    // "Next", "Previous" and a chosen song change the two rows whose mark
    // moves, and no other.
    void movingTheMarkChangesTwoRows() {
        PlayerWindow window({OutputChoice::Kind::Null});
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* list = control<QListView>(&window, "songList");
        showStopped(window, bulk_);
        const int last = bulkCount - 1;
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->index(last, 0).data().toString(), bulkLabel(last),
                                  30000);
        QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);

        control<QPushButton>(&window, "nextButton")->click();
        QCOMPARE(window.currentIndex(), 1);
        QCOMPARE(changedRows(changed), QSet<int>({0, 1}));
        QCOMPARE(list->model()->index(1, 0).data().toString(),
                 QStringLiteral("\u25B6 ") + bulkLabel(1));
        QCOMPARE(list->model()->index(0, 0).data().toString(), bulkLabel(0));
        QVERIFY(isMarked(list, 1) && !isMarked(list, 0));
        control<QPushButton>(&window, "stopButton")->click();

        changed.clear();
        control<QPushButton>(&window, "previousButton")->click();
        QCOMPARE(window.currentIndex(), 0);
        QCOMPARE(changedRows(changed), QSet<int>({0, 1}));
        control<QPushButton>(&window, "stopButton")->click();

        changed.clear();
        list->setCurrentIndex(list->model()->index(last, 0));
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(window.currentIndex(), last);
        QCOMPARE(changedRows(changed), QSet<int>({0, last}));
        QVERIFY(isMarked(list, last));
        control<QPushButton>(&window, "stopButton")->click();
    }

    // Closed while the labels are read, the window stops reading them; it
    // is then destroyed without waiting on the rest of the list. Last: a
    // close asks the application to quit.
    void closedMidReadStopsReading() {
        auto window = std::make_unique<PlayerWindow>(OutputChoice{OutputChoice::Kind::Null});
        window->show();
        auto* list = control<QListView>(window.get(), "songList");
        showStopped(*window, bulk_);
        QVERIFY(window->close());
        const int last = bulkCount - 1;
        QTest::qWait(1000);
        QCOMPARE(list->model()->index(last, 0).data().toString(),
                 QStringLiteral("bulk %1.mp3").arg(last));
        window.reset();
    }
};

QTEST_MAIN(PlayerSongListTest)
#include "tst_playersonglist.moc"
