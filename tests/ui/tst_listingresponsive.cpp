#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/SettingsFileBuilder.h"
#include "ui/mainwindow/GatherHold.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/SongListView.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Songs enough that listing them takes several of the window's turns.
constexpr int bigFolderSongs = 4000;

// A folder of `count` small untagged songs, "song0000.mp3" on.
void makeSongs(const QString& folder, int count) {
    QVERIFY(QDir().mkpath(folder));
    const QByteArray bytes = songBytes(4000);
    for (int i = 0; i < count; ++i) {
        const QByteArray path =
            QFile::encodeName(folder + u"/song%1.mp3"_s.arg(i, 4, 10, QLatin1Char('0')));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
}

} // namespace

// A big folder is listed while the window goes on: its repaints and timers
// run, the user's input waits for the new list, and a close waits for the
// listing to stop.
class TestListingResponsive : public QObject {
    Q_OBJECT

private:
    MainWindowFixture fixture_;
    QString small_;
    QString big_;

    // A window shown at the small folder, its messages noted.
    std::unique_ptr<MainWindow> shownAtSmallFolder() {
        auto window = fixture_.loadWith(SettingsFileBuilder().lastPath(small_).text());
        parkPointer();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("window not shown");
        return window;
    }

    static FolderTree* treeOf(MainWindow* window) { return control<FolderTree>(window, "Dir1"); }
    static SongListView* folderListOf(MainWindow* window) {
        return control<SongListView>(window, "List2");
    }

private Q_SLOTS:
    void initTestCase() {
        small_ = fixture_.path(u"small"_s);
        big_ = fixture_.path(u"big"_s);
        makeSongs(small_, 2);
        makeSongs(big_, bigFolderSongs);
    }

    void timersAndRepaintsRunWhileABigFolderIsListed() {
        auto window = shownAtSmallFolder();
        int ticksDuringListing = 0;
        QTimer ticker;
        ticker.setInterval(1);
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (GatherHold::anyHeld())
                ++ticksDuringListing;
        });
        ticker.start();
        QVERIFY(treeOf(window.get())->setPath(big_));
        ticker.stop();
        QVERIFY(ticksDuringListing > 0);
        QCOMPARE(folderListOf(window.get())->rowCount(), bigFolderSongs);
        QVERIFY(control<QLabel>(window.get(), "Label9")
                    ->text()
                    .startsWith(u" %1 songs total. "_s.arg(bigFolderSongs)));
    }

    // The window is asked to close while it lists: the listing stops, and
    // the window closes when it has, saving as a close does.
    void aCloseDuringAListingWaitsForItsEnd() {
        auto window = shownAtSmallFolder();
        bool openWhenAsked = false;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (!GatherHold::anyHeld())
                return;
            window->close();
            openWhenAsked = window->isVisible();
        });
        closer.start(0);
        QVERIFY(treeOf(window.get())->setPath(big_));
        QVERIFY(openWhenAsked);
        QVERIFY(!window->isVisible());
        QVERIFY(folderListOf(window.get())->rowCount() < bigFolderSongs);
        QVERIFY(readFile(fixture_.path(u"tumblemix2.ini"_s))
                    .contains("Last Path = " + QFile::encodeName(big_) + "\r\n"));
    }

    // A key pressed while the folder is listed is kept until the new list
    // is whole, and then acts on it: Ctrl+A selects every new row. Dropped,
    // it would select nothing; taken at once, it would select the old rows,
    // which the new list replaces. Real input comes from an X server only.
    void aKeyPressedDuringAListingActsOnTheNewList() {
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("input queued in the window system needs an X server");
        auto window = shownAtSmallFolder();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        SongListView* list = folderListOf(window.get());
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());

        int pressesSent = 0;
        int rowsSelectedWhenSent = -1;
        QTimer presser;
        presser.setSingleShot(true);
        connect(&presser, &QTimer::timeout, this, [&] {
            if (!GatherHold::anyHeld())
                return;
            if (QProcess::execute(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s}) == 0)
                ++pressesSent;
            // xdotool returns once the server has the keys; wait until they
            // can have reached this program's queue.
            QTest::qSleep(200);
            rowsSelectedWhenSent = int(list->selectionModel()->selectedRows().size());
        });
        presser.start(0);
        QVERIFY(treeOf(window.get())->setPath(big_));
        QCOMPARE(pressesSent, 1);
        QCOMPARE(rowsSelectedWhenSent, 0);
        QTRY_COMPARE(int(list->selectionModel()->selectedRows().size()), bigFolderSongs);
    }
};

QTEST_MAIN(TestListingResponsive)
#include "tst_listingresponsive.moc"
