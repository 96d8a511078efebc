// The player's window driven by its keys and buttons, with silent output.

#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"
#include "winplay3/PlayerWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace tm2::test;
using namespace tm2::winplay3;

// Each test builds its own PlayerWindow with null output, so nothing sounds; initTestCase makes
// the two tone files that all tests share.
class PlayerControlsTest : public QObject {
    Q_OBJECT
private:
    // Holds the generated songs; second_ lasts one second (toneRate samples) and half_ half a
    // second.
    QTemporaryDir dir_;
    QString second_;
    QString half_;

    // Finds a widget by object name; a missing name stops the whole run through qFatal rather than
    // handing a null pointer to the test.
    template <typename T> static T* child(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no widget %s", name);
        return found;
    }

    // Key clicks reach the window only when it is active, so every test that sends keys waits for
    // this first.
    static void showActive(QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // The current song is shown by a bold font, which the model gives through Qt::FontRole.
    static bool isMarked(QListView* list, int row) {
        return list->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        second_ = dir_.filePath(QStringLiteral("second.mp3"));
        half_ = dir_.filePath(QStringLiteral("half.mp3"));
        // makeToneMp3 fails when lame is missing, which the message points to.
        QVERIFY2(makeToneMp3(second_, toneRate), "lame must be installed");
        QVERIFY(makeToneMp3(half_, toneRate / 2));
    }

    // The list plays from its first song to its last, marking the current
    // one, skips what is not a song with a note, and stops at the end.
    void playsTheListOnceThrough() {
        const QString noise = dir_.filePath(QStringLiteral("noise.mp3"));
        // 100 repeats of a 9-byte line make 900 bytes of text under an .mp3 name, so the file
        // exists but does not decode.
        writeFile(noise, QByteArray("no sound\n").repeated(100));
        PlayerWindow window({OutputChoice::Kind::Null});
        showActive(window);
        QSignalSpy ended(&window, &PlayerWindow::listEnded);
        auto* list = child<QListView>(window, "songList");

        // setList takes the songs and the notes already gathered; the given note comes first in
        // the notes pane, ahead of the skip note, as the check below shows.
        window.setList({{half_, noise, half_}, {QStringLiteral("Line 2 is empty, skipped.")}});
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(window.currentIndex(), 0);
        QVERIFY(isMarked(list, 0) && !isMarked(list, 1));
        QCOMPARE(child<QLabel>(window, "songLabel")->text(), QStringLiteral("half.mp3"));
        // Row 1 does not decode, so playback goes from row 0 to row 2 within the 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(window.currentIndex(), 2, 10000);
        QVERIFY(isMarked(list, 2) && !isMarked(list, 0));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QVERIFY(!window.isPlaying());
        QCOMPARE(window.currentIndex(), 2);
        const QString notes = child<QPlainTextEdit>(window, "notes")->toPlainText();
        QVERIFY(notes.startsWith(QStringLiteral("Line 2 is empty, skipped.\nSkipped noise.mp3: ")));
        // Nothing more happens once the list has ended.
        QTest::qWait(700);
        QCOMPARE(ended.size(), 1);
    }

    // From the start volume, two Down presses give 90 and one Up gives 95, so each press moves 5
    // and the start is 100.
    void keysDriveThePlayer() {
        PlayerWindow window({OutputChoice::Kind::Null});
        showActive(window);
        auto* list = child<QListView>(window, "songList");
        auto* volume = child<QSlider>(window, "volumeSlider");
        auto* play = child<QPushButton>(window, "playButton");
        // setList starts playback at once, so the button already reads "Pause".
        window.setList({{second_, second_, half_}, {}});
        QVERIFY(window.isPlaying());
        QCOMPARE(play->text(), QStringLiteral("Pause"));

        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(!window.isPlaying());
        QCOMPARE(play->text(), QStringLiteral("Play"));
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(window.isPlaying());

        QTest::keyClick(&window, Qt::Key_Down);
        QTest::keyClick(&window, Qt::Key_Down);
        QCOMPARE(volume->value(), 90);
        QTest::keyClick(&window, Qt::Key_Up);
        QCOMPARE(volume->value(), 95);

        // This moves only the view's selection; Return then plays that row and moves the bold mark
        // to it.
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(window.currentIndex(), 2);
        QVERIFY(isMarked(list, 2));

        QTest::mouseClick(child<QPushButton>(window, "previousButton"), Qt::LeftButton);
        QCOMPARE(window.currentIndex(), 1);
        QTest::mouseClick(child<QPushButton>(window, "stopButton"), Qt::LeftButton);
        QVERIFY(!window.isPlaying());
        // Play after Stop keeps index 1 rather than going back to the first song.
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(window.isPlaying());
        QCOMPARE(window.currentIndex(), 1);
    }

    // Right seeks forward through the song: a one-second song ends well
    // before its second has passed.
    void rightKeySeeks() {
        PlayerWindow window({OutputChoice::Kind::Null});
        showActive(window);
        QSignalSpy ended(&window, &PlayerWindow::listEnded);
        window.setList({{second_}, {}});
        // Waits until the label shows the total 0:01, so the song's length is known before the
        // seek.
        QTRY_VERIFY_WITH_TIMEOUT(
            child<QLabel>(window, "timeLabel")->text().endsWith(QStringLiteral("/ 0:01")), 5000);
        QElapsedTimer clock;
        clock.start();
        // The clock starts at the key press, so only the time after the seek is measured.
        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
        QVERIFY2(clock.elapsed() < 700, qPrintable(QString::number(clock.elapsed())));
    }

    // With no device to be had the window says so and the list goes on in
    // silence. libout123 looks for its output modules first in
    // MPG123_MODDIR; an empty folder there leaves it no device, whatever
    // this machine has.
    void saysWhenThereIsNoSoundDevice() {
        QTemporaryDir noModules;
        QVERIFY(noModules.isValid());
        // Set before the window is made and the list given, so the device output finds the empty
        // module folder.
        qputenv("MPG123_MODDIR", QFile::encodeName(noModules.path()));
        PlayerWindow window({OutputChoice::Kind::Device});
        showActive(window);
        QSignalSpy ended(&window, &PlayerWindow::listEnded);
        QElapsedTimer clock;
        clock.start();
        window.setList({{half_}, {}});
        auto* device = child<QLabel>(window, "deviceLabel");
        QTRY_VERIFY_WITH_TIMEOUT(device->isVisible(), 5000);
        QCOMPARE(device->text(), QStringLiteral("No sound device"));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        // The half-second song must take at least 450 ms, which is its length minus 50 ms of
        // slack, so it is played in silence rather than skipped at once.
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
        qunsetenv("MPG123_MODDIR");
    }
};

// A full QApplication, since the test drives widgets.
QTEST_MAIN(PlayerControlsTest)
#include "tst_playercontrols.moc"
