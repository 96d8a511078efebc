/*
 * Drives the player's main window through Qt Test, checking start-up, shut-down, layout, hover and
 * dialog behaviour against real settings files and song files. The files are written into the
 * fixture's folder. Each test gets its own configuration folder through XDG_CONFIG_HOME, set in
 * init(). A typical test builds a settings text with SettingsFileBuilder, loads a window on it
 * through the fixture, acts on the window's named controls, and then compares the state, the label
 * texts, the collected messages or the file written at close. Handlers for modal dialogs are
 * registered with whenModal before the action that opens the dialog, because the dialog runs to
 * completion inside that action.
 */
#include "core/fs/PathCodec.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/SettingsFileBuilder.h"
#include "ui/dialogs/DisplayOptionsDialog.h"
#include "ui/dialogs/SetupDialog.h"
#include "ui/look/Twips.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;

namespace {

// Shorthand for a default settings text whose playlist is `songs` in order.
QByteArray settingsText(const QStringList& songs) {
    return SettingsFileBuilder().songs(songs).text();
}

// `text` with the given lines (numbered from 1) replaced; each keeps its
// CR LF.
QByteArray linesReplaced(const QByteArray& text, const QList<QPair<int, QByteArray>>& lines) {
    QList<QByteArray> all = text.split('\n');
    for (const auto& [number, replacement] : lines)
        all[number - 1] = replacement + '\r';
    return all.join('\n');
}

// A check box as the settings file numbers it: 0, 1, or 2 when greyed.
QString boxText(const QCheckBox* box) {
    // Gives the text the saved file uses, so a dialog's boxes can be compared as one string, such
    // as "10112".
    switch (box->checkState()) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    case Qt::Unchecked:
        break;
    }
    return QStringLiteral("0");
}

// The main window's own 25 buttons, not those of its dialogs.
QList<QPushButton*> mainButtons(QWidget* window) {
    // Only names of the form CommandN count. Dialogs parented to the window also hold CommandN
    // buttons, so the filter below keeps just the buttons whose top-level window is the main
    // window itself.
    QList<QPushButton*> buttons;
    for (QPushButton* button :
         window->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^Command\\d+$")))) {
        if (button->window() == window)
            buttons.append(button);
    }
    return buttons;
}

} // namespace

// Each private slot is one test, run by QTEST_MAIN. initTestCase runs once before all of them and
// init runs before each one.
class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // Supplies the scratch folder, the loadWith helper and the message list that noteMessages
    // fills; it lives for the whole run.
    MainWindowFixture fixture_;
    // Tagged song written once in initTestCase; the expectations show it as "Alpha -by- Ann" and
    // lasting 02:05.
    QString songA_;
    // Untagged song; its playlist line shows its path followed by " [Unknown] ", and it lasts
    // 01:02.
    QString songB_;
    // Set anew by init() for each test, so a settings file written in one test is never read by
    // the next.
    QString configHome_;

    // Where start-up looks when the working folder has no usable settings file, under the per-test
    // XDG_CONFIG_HOME.
    QString configFile() const {
        return configHome_ + QStringLiteral("/tumblemix2/tumblemix2.ini");
    }

private Q_SLOTS:
    void initTestCase() {
        songA_ = fixture_.path(QStringLiteral("a.mp3"));
        songB_ = fixture_.path(QStringLiteral("b.mp3"));
        // Only songA_ gets tag fields; the bytes, sizes and lengths are what the expected play
        // times below rest on.
        writeFile(songA_, songBytes(2'000'000, 144, 0xFB,
                                    TagFields{.title = "Alpha",
                                              .artist = "Ann",
                                              .album = "One",
                                              .year = "1999",
                                              .genre = 17}));
        writeFile(songB_, songBytes(1'000'000));
    }
    void init() {
        // Messages collected by an earlier test would otherwise make the isEmpty checks fail.
        fixture_.messages.clear();
        // A configuration folder of each test's own, never the user's.
        configHome_ = fixture_.path(QStringLiteral("config-") +
                                    QString::fromLatin1(QTest::currentTestFunction()));
        // Must run before any MainWindow is built, because start-up reads the variable to find its
        // configuration file.
        qputenv("XDG_CONFIG_HOME", pathToBytes(configHome_));
    }

    void firstRunGoesThroughSetup() {
        // With no file here and a fresh, empty config folder, start-up finds no settings at all.
        QFile::remove(fixture_.path(QStringLiteral("tumblemix2.ini")));
        QStringList order;
        QStringList boxesDuringSetup;
        QString locationDuringSetup;
        // Registered before load(), because Setup opens modally inside load() and the handler has
        // to be waiting for it.
        whenModal([&](QWidget* setup) {
            QCOMPARE(setup->objectName(), QStringLiteral("Form4"));
            // Reads Check1..Check7 into a "0"/"1" string, so the first-run state is compared in
            // one go.
            for (int i = 1; i <= 7; ++i)
                boxesDuringSetup.append(
                    control<QCheckBox>(setup, qPrintable(QStringLiteral("Check%1").arg(i)))
                            ->isChecked()
                        ? QStringLiteral("1")
                        : QStringLiteral("0"));
            locationDuringSetup = control<QLineEdit>(setup, "Text1")->text();
            control<QPushButton>(setup, "Command1")->click(); // Cancel
        });
        MainWindow window;
        window.setMessageSink([&](const QString& text, const QString& title) {
            order.append(QStringLiteral("message ") + title + QLatin1Char('|') + text);
        });
        // The callback records when the splash closes, so the test can prove the "not found" box
        // comes after it rather than hidden behind it.
        window.load([&] { order.append(QStringLiteral("splash closed")); });
        fixture_.noteMessages(window);

        QCOMPARE(order.value(0), QStringLiteral("splash closed"));
        QCOMPARE(
            order.value(1),
            QStringLiteral("message Yikes!|Tumblemix2.ini not found.  Commencing with Setup."));
        QCOMPARE(boxesDuringSetup.join(QString()), QStringLiteral("0000000"));
        // The location field holds the start value of the player path, which is also what the
        // first-run file stores.
        QCOMPARE(locationDuringSetup, QStringLiteral("/winplay3.exe"));
        QVERIFY(window.isVisible());
        QVERIFY(window.isEnabled());
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.state().playlist.count(), 0);
        QCOMPARE(control<QLabel>(&window, "Label4")->text(),
                 QStringLiteral(" 0 files total. Total Time : 00:00:00"));
        // Loaded anew after Cancel, the setup dialog shows the start values.
        QVERIFY(window.setupDialog().check(7)->isChecked());
        QVERIFY(!window.setupDialog().check(1)->isChecked());
        const DisplaySwitches shown = window.displaySwitches();
        QVERIFY(shown.artist && shown.album && shown.year && shown.genre && shown.time);
    }

    // Without a settings file in the working folder the first run's
    // settings go to the configuration folder, made for them.
    void aFirstRunWritesIntoTheConfigFolder() {
        const QString portable = fixture_.path(QStringLiteral("tumblemix2.ini"));
        QFile::remove(portable);
        whenModal([](QWidget* setup) {
            control<QPushButton>(setup, "Command1")->click(); // Cancel
        });
        {
            MainWindow window;
            fixture_.noteMessages(window);
            window.load([] {});
            window.close();
        }
        QCOMPARE(fixture_.messages,
                 QStringList{
                     QStringLiteral("Yikes!|Tumblemix2.ini not found.  Commencing with Setup.")});
        QVERIFY(!QFileInfo::exists(portable));
        // Settings lines end in CR LF; the file opens with the player section.
        QVERIFY(readFile(configFile()).startsWith("[Winplay3]\r\nPath = /winplay3.exe\r\n"));
        struct stat folder {};
        QCOMPARE(
            ::stat(pathToBytes(configHome_ + QStringLiteral("/tumblemix2")).constData(), &folder),
            0);
        // Only the owner may enter the folder created for the settings: 0700 after masking off the
        // file-type bits.
        QCOMPARE(folder.st_mode & 0777, mode_t(0700));
    }

    // Shut-down writes the settings back to the file start-up read: the
    // working folder's when it has one, else the configuration folder's.
    void shutDownWritesBackWhereTheSettingsWereRead_data() {
        QTest::addColumn<bool>("portable");
        QTest::newRow("configuration folder") << false;
        QTest::newRow("working folder first") << true;
    }
    void shutDownWritesBackWhereTheSettingsWereRead() {
        QFETCH(bool, portable);
        const QString inWorkingFolder = fixture_.path(QStringLiteral("tumblemix2.ini"));
        QFile::remove(inWorkingFolder);
        // Two different one-song files, so the restored song shows which of them was read.
        const QByteArray configText = settingsText({songA_});
        const QByteArray portableText = settingsText({songB_});
        QVERIFY(QDir().mkpath(configHome_ + QStringLiteral("/tumblemix2")));
        writeFile(configFile(), configText);
        if (portable)
            writeFile(inWorkingFolder, portableText);

        // Held in a unique_ptr so that it can be destroyed (reset) before the files are checked.
        auto window = std::make_unique<MainWindow>();
        fixture_.noteMessages(*window);
        window->load([] {});
        QCOMPARE(window->state().playlist.count(), 1);
        QCOMPARE(window->state().playlist.at(0).path, portable ? songB_ : songA_);
        // Changes one value, so the written file can be told apart from the one read: it must then
        // hold "Time = 0".
        window->state().settings.Show5 = 0;
        window->close();
        window.reset();
        QVERIFY(fixture_.messages.isEmpty());

        const QString written = portable ? inWorkingFolder : configFile();
        QVERIFY(readFile(written).contains("\r\nTime = 0\r\n"));
        QVERIFY(readFile(written).endsWith(pathToBytes(portable ? songB_ : songA_) + "\r\n"));
        // The file that was not read stays as it was: the config file keeps its exact text, and no
        // working-folder file appears.
        if (portable)
            QCOMPARE(readFile(configFile()), configText);
        else
            QVERIFY(!QFileInfo::exists(inWorkingFolder));
    }

    // A settings file in the working folder that other users may change is
    // not obeyed: start-up says so once, after the splash, and the
    // configuration folder's file is read and written instead; the other
    // file is left as it was.
    void aSettingsFileOthersMayChangeIsPassedOver() {
        const QString portable = fixture_.path(QStringLiteral("tumblemix2.ini"));
        // The guard removes the planted file on every exit, a failed QCOMPARE included, so later
        // tests do not pick it up.
        const auto removePortable = qScopeGuard([&] { QFile::remove(portable); });
        const QByteArray planted = settingsText({songB_});
        writeFile(portable, planted);
        // Mode 0646 lets others write to the file (bit 0002), which is the case this test covers.
        QCOMPARE(::chmod(pathToBytes(portable).constData(), 0646), 0);
        QVERIFY(QDir().mkpath(configHome_ + QStringLiteral("/tumblemix2")));
        writeFile(configFile(), settingsText({songA_}));

        QStringList order;
        {
            MainWindow window;
            window.setMessageSink([&](const QString& text, const QString& title) {
                order.append(QStringLiteral("message ") + title + QLatin1Char('|') + text);
            });
            window.load([&] { order.append(QStringLiteral("splash closed")); });
            QCOMPARE(window.state().playlist.count(), 1);
            QCOMPARE(window.state().playlist.at(0).path, songA_);
            window.state().settings.Show5 = 0;
            window.close();
        }
        // The box is not hidden behind the splash; closing the splash again
        // at the end of start-up does nothing.
        QCOMPARE(order.value(0), QStringLiteral("splash closed"));
        // With the splash entries dropped, exactly one message must remain, so a second close of
        // the splash that did anything else would show up here.
        order.removeAll(QStringLiteral("splash closed"));
        QCOMPARE(order.size(), 1);
        QCOMPARE(order.value(0), QStringLiteral("message Uh...|The settings file ") + portable +
                                     QStringLiteral(" was passed over: other users may change "
                                                    "it.\rThe settings are read from and saved "
                                                    "to ") +
                                     configFile() + QStringLiteral(" instead."));
        // The config file was rewritten with the changed value.
        QVERIFY(readFile(configFile()).contains("\r\nTime = 0\r\n"));
        QCOMPARE(readFile(portable), planted);
        struct stat info {};
        QCOMPARE(::stat(pathToBytes(portable).constData(), &info), 0);
        // 07777 also takes in the set-id and sticky bits, so any permission change made at
        // shut-down fails the check.
        QCOMPARE(info.st_mode & 07777, mode_t(0646));
    }

    void restoresAndRescansThePlaylist() {
        // The song list has songA_ twice, so a repeated path is kept as its own row.
        auto window = fixture_.loadWith(SettingsFileBuilder()
                                            .songs({songA_, songB_, songA_})
                                            .set(&Settings::Show2, 0)
                                            .set(&Settings::Show5, 0)
                                            .text());
        QCOMPARE(window->pos(), QPoint(twipsToPixels(450), twipsToPixels(300)));
        auto* list = control<QListView>(window.get(), "List1");
        QCOMPARE(list->model()->rowCount(), 3);
        // Album and time are switched off, so the tagged line shows only the title, artist, year
        // and genre.
        QCOMPARE(list->model()->index(0, 0).data().toString(),
                 QStringLiteral(" 1. Alpha -by- Ann [1999] [Rock] "));
        QCOMPARE(list->model()->index(1, 0).data().toString(),
                 QStringLiteral(" 2. ") + songB_ + QStringLiteral(" [Unknown] "));
        QCOMPARE(control<QLabel>(window.get(), "Label9")->text(), QStringLiteral("Ready..."));
        // Total of A + B + A: 02:05 + 01:02 + 02:05 = 00:05:12.
        QCOMPARE(control<QLabel>(window.get(), "Label4")->text(),
                 QStringLiteral(" 3 files total. Total Time : 00:05:12"));
        QVERIFY(fixture_.messages.isEmpty());
    }

    // The extras file beside the settings file turns ID3v2 tags on before
    // the playlist is restored; shut-down writes it back. With the option
    // off and no extras file, none is made.
    void theExtrasFileIsReadAtStartAndWrittenAtShutDown() {
        const QString extras = fixture_.path(QStringLiteral("tumblemix2-extras.ini"));
        const QString modern = fixture_.path(QStringLiteral("modern.mp3"));
        // Explicit lengths keep the leading zero byte in each frame's text; the const char*
        // constructor alone would stop at it and give an empty array.
        writeFile(modern, id3v23Tag({{"TIT2", QByteArray("\0Modern", 7)},
                                     {"TPE1", QByteArray("\0Mo", 3)}}) +
                              songBytes(100'000));
        const auto cleanUp = qScopeGuard([&] {
            QFile::remove(extras);
            QFile::remove(modern);
        });
        // Cleared before the first run so that the check below shows the run made no extras file.
        QFile::remove(extras);
        {
            auto window = fixture_.loadWith(settingsText({modern}));
            // With modern tags off, the ID3v2 frame is not read and the title is the lower-case
            // "modern", not the frame's "Modern".
            QCOMPARE(window->state().playlist.at(0).title, QStringLiteral("modern"));
            window->close();
        }
        QVERIFY(!QFile::exists(extras));

        // The extras file uses LF endings and a [General] group, unlike the CR LF settings file.
        writeFile(extras, "[General]\nReadId3v2TagsAndExactPlayTimes=true\n");
        auto window = fixture_.loadWith(settingsText({modern}));
        QVERIFY(fixture_.messages.isEmpty());
        QVERIFY(window->state().settings.ReadModernTags);
        QVERIFY(window->setupDialog().modernTagsCheck()->isChecked());
        QCOMPARE(window->state().playlist.at(0).title, QStringLiteral("Modern"));
        QCOMPARE(window->state().playlist.at(0).artist, QStringLiteral("Mo"));
        window->state().settings.ReadModernTags = false;
        window->close();
        // The turned-off option is written back exactly, in the same format.
        QCOMPARE(readFile(extras), QByteArray("[General]\nReadId3v2TagsAndExactPlayTimes=false\n"));
    }

    void aRestoredPlaylistCutAtTheRowLimitIsReported() {
        const QString small = fixture_.path(QStringLiteral("small.mp3"));
        writeFile(small, songBytes(200));
        // Fills the list to the row limit with a tiny song; songA_ is one past it and must be
        // dropped.
        QStringList songs(MaxTableRows, small);
        songs.append(songA_);
        QStringList order;
        writeFile(fixture_.path(QStringLiteral("tumblemix2.ini")), settingsText(songs));
        MainWindow window;
        window.setMessageSink([&](const QString& text, const QString& title) {
            order.append(QStringLiteral("message ") + title + QLatin1Char('|') + text);
        });
        window.load([&] { order.append(QStringLiteral("splash closed")); });
        fixture_.noteMessages(window);

        // The "full" box comes once, after the splash has closed.
        QCOMPARE(order, (QStringList{QStringLiteral("splash closed"),
                                     QStringLiteral("message Uh-oh...|The playlist is full: it "
                                                    "holds at most 32767 songs.  The songs added "
                                                    "until then stay in it.")}));
        QCOMPARE(window.state().playlist.count(), MaxTableRows);
        // The last kept row is still the filler song, so nothing past the limit replaced it.
        QCOMPARE(window.state().playlist.at(MaxTableRows - 1).path, small);
    }

    // A damaged line keeps its start value, in the variable and in its box;
    // the lines after it are read all the same, and shut-down writes every
    // other value and the playlist back as they were.
    void aDamagedSettingsLineLosesNothingElse_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QByteArray>("writtenBack");
        // A blank player path is damage: the value stays at its start, which is also what gets
        // written back.
        QTest::newRow("player path with its blank stripped")
            << 2 << QByteArray("Path =") << QByteArray("Path = /winplay3.exe");
        // A check box cannot hold 7, so the line is ignored and the start value 0 is written back
        // in place of the file's 1.
        QTest::newRow("option a check box cannot take")
            << 9 << QByteArray("Dos Lists = 7") << QByteArray("Dos Lists = 0");
    }
    void aDamagedSettingsLineLosesNothingElse() {
        QFETCH(int, line);
        QFETCH(QByteArray, damaged);
        QFETCH(QByteArray, writtenBack);
        // DosLists and HidePaths are set to 1 and Show5 to 0, so values read before and after the
        // damaged line can both be checked.
        const QByteArray whole = SettingsFileBuilder()
                                     .set(&Settings::DosLists, 1)
                                     .set(&Settings::HidePaths, 1)
                                     .set(&Settings::Show5, 0)
                                     .songs({songA_, songB_})
                                     .text();
        auto window = fixture_.loadWith(linesReplaced(whole, {{line, damaged}}));
        QVERIFY(fixture_.messages.isEmpty());
        QCOMPARE(window->state().playlist.count(), 2);
        QVERIFY(window->setupDialog().check(4)->isChecked()); // HidePaths
        QVERIFY(window->setupDialog().check(7)->isChecked()); // PlayerIcon, after the damage
        // Show5 = 0 comes after both damaged lines and still turns the time piece off.
        QVERIFY(!window->displaySwitches().time);

        window->close();
        QVERIFY(fixture_.messages.isEmpty());
        // The window's place is where it stands at shut-down; the rest must
        // match line for line.
        const QByteArray saved = readFile(fixture_.path(QStringLiteral("tumblemix2.ini")));
        const QByteArray expected = linesReplaced(whole, {{line, writtenBack}});
        QCOMPARE(linesReplaced(saved, {{14, {}}, {15, {}}}),
                 linesReplaced(expected, {{14, {}}, {15, {}}}));
    }

    // A named pipe in the settings file's place is no settings file:
    // start-up takes the first-run path at once, and shut-down leaves the
    // pipe alone and says the settings were not stored.
    void aNamedPipeForTheSettingsFileIsAFirstRun() {
        const QString ini = fixture_.path(QStringLiteral("tumblemix2.ini"));
        QFile::remove(ini);
        const QByteArray pipe = pathToBytes(ini);
        // The FIFO takes the settings file's name with owner-only access.
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        const auto removePipe = qScopeGuard([&] { ::unlink(pipe.constData()); });

        // Were start-up to wait on the pipe, this opens its other end after a
        // while: start-up then reads no bytes and the test fails rather than
        // hanging.
        std::atomic<bool> loaded = false;
        // Waits up to 100 × 50 ms = 5 s. If start-up is still blocked opening the pipe for
        // reading, opening the write end succeeds, and closing it at once gives the reader
        // end-of-file.
        std::thread guard([&] {
            for (int i = 0; i < 100 && !loaded; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!loaded)
                ::close(::open(pipe.constData(), O_WRONLY | O_NONBLOCK));
        });
        bool setupShown = false;
        // The returned pointer lets the test remove the handler's timer afterwards.
        QPointer<QTimer> cancelSetup = whenModal([&](QWidget* setup) {
            setupShown = setup->objectName() == QStringLiteral("Form4");
            control<QPushButton>(setup, "Command1")->click(); // Cancel
        });
        MainWindow window;
        fixture_.noteMessages(window);
        window.load([] {});
        // Tells the guard thread to stop before its time runs out; join() then waits for it, so no
        // thread outlives the test.
        loaded = true;
        guard.join();
        // Deleting the timer keeps an unused handler from acting on a dialog in a later test;
        // QPointer reads null if the timer is already gone, and deleting null does nothing.
        delete cancelSetup.data();

        QVERIFY(setupShown);
        QVERIFY(window.isVisible());
        window.close();
        // Two messages in order: the first-run box at start-up and the failed-store box at
        // shut-down, since the pipe is never replaced.
        QCOMPARE(fixture_.messages,
                 (QStringList{QStringLiteral("Yikes!|Tumblemix2.ini not found.  Commencing with "
                                             "Setup."),
                              QStringLiteral("Uh-oh...|The current playlist could not be stored "
                                             "as specified.")}));
        struct stat info {};
        // lstat looks at the entry itself, so the check proves the FIFO still stands and was not
        // swapped for a regular file.
        QCOMPARE(::lstat(pipe.constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    void listEventsUpdateThePlaylistFigures() {
        auto window = fixture_.loadWith(settingsText({songA_, songB_, songA_}));
        auto* list = control<QListView>(window.get(), "List1");
        const QRect second = list->visualRect(list->model()->index(1, 0));
        // Clicking row 2 selects songB_ alone: 01:02.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(control<QLabel>(window.get(), "Label4")->text(),
                 QStringLiteral(" 3 files total. Total Time : 00:05:12. 1 file selected. "
                                "Total Time : 00:01:02"));
        // Shift+Down extends the selection to row 3, songA_: 01:02 + 02:05 = 00:03:07.
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(control<QLabel>(window.get(), "Label4")->text(),
                 QStringLiteral(" 3 files total. Total Time : 00:05:12. 2 files selected. "
                                "Total Time : 00:03:07"));
    }

    void controlsStandAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // Places are given in twips and turned into pixels by twipsRect, the same way the window
        // lays itself out.
        QTest::newRow("Frame1") << QStringLiteral("Frame1") << QRect(0, 0, 8415, 3015);
        QTest::newRow("Drive1") << QStringLiteral("Drive1") << QRect(120, 240, 3375, 315);
        QTest::newRow("Dir1") << QStringLiteral("Dir1") << QRect(120, 600, 3375, 2280);
        QTest::newRow("List2") << QStringLiteral("List2") << QRect(3600, 240, 4695, 2010);
        QTest::newRow("Label9") << QStringLiteral("Label9") << QRect(3600, 2640, 4695, 255);
        QTest::newRow("Frame2") << QStringLiteral("Frame2") << QRect(0, 3000, 8415, 3495);
        QTest::newRow("List1") << QStringLiteral("List1") << QRect(120, 480, 8175, 2205);
        QTest::newRow("Label4") << QStringLiteral("Label4") << QRect(120, 3120, 8175, 255);
        QTest::newRow("Special") << QStringLiteral("Label5") << QRect(4440, 2280, 855, 255);
        QTest::newRow("Reverse") << QStringLiteral("Command26") << QRect(7080, 240, 1215, 255);
        QTest::newRow("Down") << QStringLiteral("Command11") << QRect(7560, 2760, 735, 255);
    }
    void controlsStandAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        MainWindow window;
        // Found by object name, so the row names Special, Reverse and Down map to Label5,
        // Command26 and Command11.
        QWidget* control = window.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(),
                 twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void windowFacts() {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvanel Tumblemix 2.00 - Beta 5"));
        // Equal minimum and maximum sizes make the window fixed; the maximise button is checked as
        // absent below.
        QCOMPARE(window.size(), twipsSize(8415, 6555));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(mainButtons(&window).size(), 25);
        // None of the main buttons show until the pointer rests on a label.
        for (QPushButton* button : mainButtons(&window))
            QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
        QCOMPARE(control<QLabel>(&window, "Label25")->text(), QStringLiteral("Tumblemix"));
        QCOMPARE(control<QLabel>(&window, "Label4")->text(),
                 QStringLiteral("No songs in playlist"));
    }

    // Each label shows its own button and hides exactly the ones listed.
    void hoverRules_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("shows");
        QTest::addColumn<QList<int>>("hides");
        // Each row gives a label, the button number hovering it must show, and the button numbers
        // it must hide.
        QTest::newRow(">>") << QStringLiteral("Label2") << 14 << QList<int>{15, 19};
        QTest::newRow("Special") << QStringLiteral("Label5") << 19 << QList<int>{14, 15, 16};
        QTest::newRow("Edit Tag") << QStringLiteral("Label7") << 16 << QList<int>{19, 20, 21, 18};
        QTest::newRow("?") << QStringLiteral("Label10") << 18 << QList<int>{16, 20, 21};
        QTest::newRow("Title") << QStringLiteral("Label12") << 1 << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("Time") << QStringLiteral("Label17") << 6 << QList<int>{1, 2, 3, 4, 5, 26};
        QTest::newRow("Reverse") << QStringLiteral("Label29") << 26 << QList<int>{3, 4, 5, 6};
        QTest::newRow("Save") << QStringLiteral("Label22") << 25
                              << QList<int>{7, 8, 9, 12, 23, 24, 22, 17, 10, 11};
    }
    void hoverRules() {
        QFETCH(QString, label);
        QFETCH(int, shows);
        QFETCH(QList<int>, hides);
        MainWindow window;
        // Nothing under the pointer when the window comes up, so that no
        // hover but this test's own changes the buttons.
        parkPointer();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto buttons = mainButtons(&window);
        // Every button except the expected one starts visible, so both the show and each hide have
        // to come from the hover.
        for (QPushButton* button : buttons)
            button->setVisible(button->objectName() != QStringLiteral("Command%1").arg(shows));
        QVERIFY(hoverOver(control(&window, qPrintable(label))));
        for (QPushButton* button : buttons) {
            // Strips the 7 letters of "Command", so "Command14" gives 14.
            const int number = button->objectName().mid(7).toInt();
            // Visible only if it is the shown button or is not in the hide list; buttons on
            // neither list must keep the visible state given above.
            const bool expected = number == shows || !hides.contains(number);
            QVERIFY2(button->isVisible() == expected, qPrintable(button->objectName()));
        }
    }

    void movingOntoAListHidesEveryButton() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Hovering Label13 first leaves a button visible, so the move onto the list has something
        // to hide.
        QVERIFY(hoverOver(control(&window, "Label13")));
        QVERIFY(control(&window, "Command2")->isVisible());
        QVERIFY(hoverOver(control<QListView>(&window, "List1")->viewport()));
        for (QPushButton* button : mainButtons(&window))
            QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
        // Only the buttons go; the label the pointer left stays.
        QVERIFY(control(&window, "Label13")->isVisible());
    }

    // The caption's place is narrower than its text in our font; it takes
    // the gap before the first sort button.
    void theSortByCaptionIsShownWhole() {
        MainWindow window;
        auto* sortBy = control<QLabel>(&window, "Label1");
        QCOMPARE(sortBy->text(), QStringLiteral("Sort by"));
        // The label's inner width must hold the whole advance of "Sort by" in the font it really
        // uses; on failure the message shows the width.
        QVERIFY2(sortBy->contentsRect().width() >=
                     sortBy->fontMetrics().horizontalAdvance(sortBy->text()),
                 qPrintable(QString::number(sortBy->width())));
        // The widened label must still end before the Title label starts.
        QVERIFY(sortBy->geometry().right() < control(&window, "Label12")->x());
    }

    // Resting the pointer on a playlist line the list cuts short shows the
    // whole line.
    void aCutLineShowsWholeUnderThePointer() {
        // The "<b>" in the name shows whether the tooltip escapes markup.
        const QString longName = fixture_.path(
            QStringLiteral("a song file whose name runs well past the right edge of the "
                           "playlist, <b>not bold.mp3"));
        writeFile(longName, songBytes(1'000'000));
        auto window = fixture_.loadWith(settingsText({songA_, longName}));
        // Qt shows tooltips only over an active window unless a widget asks otherwise, so the test
        // waits for activation.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* list = control<QListView>(window.get(), "List1");
        const QString line = list->model()->index(1, 0).data().toString();
        QVERIFY(line.contains(longName));
        // Any tooltip left from before is hidden, so only one raised by this hover can satisfy the
        // wait.
        QToolTip::hideText();
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QVERIFY(hoverOver(list->viewport(), row.center()));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        // Shown as written: the name's markup is not read as such.
        QVERIFY(Qt::mightBeRichText(QToolTip::text()));
        QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), line);
        QToolTip::hideText();
    }

    void escapeMinimises() {
        auto window = fixture_.loadWith(settingsText({songA_}));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* list = control<QListView>(window.get(), "List1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Escape);
        // Escape on the focused playlist minimises the window.
        QVERIFY(window->isMinimized());
    }

    void displayOptionsRebuildThePlaylist() {
        auto window = fixture_.loadWith(settingsText({songA_}));
        // Check2 is the Artist box; clicking it turns the tagged line to "-from- One", and Show1
        // records the change as 0.
        whenModal([](QWidget* options) {
            control<QCheckBox>(options, "Check2")->click();     // Artist off
            control<QPushButton>(options, "Command1")->click(); // Okay
        });
        // Command12 opens the display options; the handler above closes it with Okay.
        control<QPushButton>(window.get(), "Command12")->click();
        QCOMPARE(window->state().settings.Show1, 0.0);
        QCOMPARE(window->state().playlist.at(0).line,
                 QStringLiteral(" 1. Alpha -from- One [1999] [Rock] ( 02:05 )"));
    }

    // Neither dialog is built by start-up: the playlist is built from the
    // display switches as their boxes would hold them (a greyed box shows
    // no piece), and each dialog, opened later, shows the values read.
    void dialogsAreBuiltWhenFirstOpened() {
        const QByteArray text = SettingsFileBuilder()
                                    .playerPath(QStringLiteral("/opt/player one"))
                                    .set(&Settings::DosLists, 1)
                                    .set(&Settings::Show2, 0)
                                    .set(&Settings::Show5, 2)
                                    .songs({songA_})
                                    .text();
        auto window = fixture_.loadWith(text);
        // Form3 and Form4 are the options and setup dialogs; neither exists until its button is
        // pressed.
        QVERIFY(!window->findChild<QDialog*>(QStringLiteral("Form3")));
        QVERIFY(!window->findChild<QDialog*>(QStringLiteral("Form4")));
        // Show2 = 0 drops the album, and Show5 = 2 (greyed) drops the time, as an unchecked box
        // would.
        QCOMPARE(window->state().playlist.at(0).line,
                 QStringLiteral(" 1. Alpha -by- Ann [1999] [Rock] "));

        QStringList optionBoxes;
        whenModal([&](QWidget* options) {
            for (const char* name : {"Check2", "Check3", "Check4", "Check5", "Check6"})
                optionBoxes.append(boxText(control<QCheckBox>(options, name)));
            control<QPushButton>(options, "Command2")->click(); // Cancel
        });
        control<QPushButton>(window.get(), "Command12")->click(); // Options
        // Check2..Check6 mirror Show1..Show5: 1, 0, 1, 1 and the greyed 2.
        QCOMPARE(optionBoxes.join(QString()), QStringLiteral("10112"));

        QStringList setupBoxes;
        QString location;
        whenModal([&](QWidget* setup) {
            for (int i = 1; i <= 7; ++i)
                setupBoxes.append(
                    control<QCheckBox>(setup, qPrintable(QStringLiteral("Check%1").arg(i)))
                            ->isChecked()
                        ? QStringLiteral("1")
                        : QStringLiteral("0"));
            location = control<QLineEdit>(setup, "Text1")->text();
            control<QPushButton>(setup, "Command1")->click(); // Cancel
        });
        control<QPushButton>(window.get(), "Command21")->click(); // Setup
        // Check1, Check5 and Check7 are on: Remember List, the DosLists value set above and the
        // player icon.
        QCOMPARE(setupBoxes.join(QString()), QStringLiteral("1000101"));
        // A path with a blank in it reaches the field whole.
        QCOMPARE(location, QStringLiteral("/opt/player one"));
    }

    void shutDownWritesTheOptionsOfDialogsNeverBuilt() {
        const QByteArray text = SettingsFileBuilder()
                                    .set(&Settings::DosLists, 1)
                                    .set(&Settings::HidePaths, 2)
                                    .set(&Settings::Show3, 0)
                                    .songs({songA_, songB_})
                                    .text();
        auto window = fixture_.loadWith(text);
        window->close();
        QVERIFY(fixture_.messages.isEmpty());
        QVERIFY(!window->findChild<QDialog*>(QStringLiteral("Form3")));
        QVERIFY(!window->findChild<QDialog*>(QStringLiteral("Form4")));
        const QByteArray saved = readFile(fixture_.path(QStringLiteral("tumblemix2.ini")));
        // The whole options block must hold every value read, including HidePaths = 2, which no
        // dialog box ever held; on failure the message shows the file.
        QVERIFY2(saved.contains("[Options]\r\nRemember List = 1\r\nAuto Minimize = 0\r\n"
                                "Auto Clear = 0\r\nHide Paths = 2\r\nDos Lists = 1\r\n"
                                "Always On Top = 0\r\nPlayer Icon = 1\r\n"),
                 saved.constData());
        QVERIFY2(saved.contains("Album = 0\r\n"), saved.constData());
        QVERIFY2(saved.endsWith(pathToBytes(songA_) + "\r\n" + pathToBytes(songB_) + "\r\n"),
                 saved.constData());
    }

    void failedSaveIsReportedAndKeepsNothingHalfWritten() {
        auto window = fixture_.loadWith(settingsText({songA_}));
        // A folder in the file's place makes the write fail.
        const QString ini = fixture_.path(QStringLiteral("tumblemix2.ini"));
        // The loaded file is removed and a folder of the same name takes its place, so the write
        // at close cannot succeed.
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir(fixture_.dir.path()).mkdir(QStringLiteral("tumblemix2.ini")));
        window->close();
        // Removed again so later tests can write their own settings file here.
        QDir(fixture_.dir.path()).rmdir(QStringLiteral("tumblemix2.ini"));
        QCOMPARE(fixture_.messages,
                 QStringList{QStringLiteral(
                     "Uh-oh...|The current playlist could not be stored as specified.")});
    }

    // Under a window manager the frame comes around the window after it is
    // shown: the place restored at start-up is the frame's, so that the
    // timer records it unchanged and the window does not creep each run.
    void theRestoredPositionIsTheOneRecorded() {
        // The saved file stores Window Top = 750 and Window Left = 1500 twips.
        auto window = fixture_.loadWith(
            SettingsFileBuilder().windowPosition(750, 1500).songs({songA_}).text());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Waits for the position timer to record a place at all, up to 3 s.
        QTRY_VERIFY_WITH_TIMEOUT(window->state().settings.GoodLeft.has_value(), 3000);
        QCOMPARE(window->state().settings.GoodLeft.value_or(-1), 1500.0);
        QCOMPARE(window->state().settings.GoodTop.value_or(-1), 750.0);
        window->close();
        const QByteArray saved = readFile(fixture_.path(QStringLiteral("tumblemix2.ini")));
        QVERIFY(saved.contains("\r\nWindow Top = 750\r\nWindow Left = 1500\r\n"));
    }

    void closingWhileMinimisedSavesThePositionTheTimerSaw() {
        auto window = fixture_.loadWith(settingsText({songA_}));
        // Moved before the window manager has framed it, a window is placed
        // by its inside, not by its frame.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Moved to left 1500, top 750 twips, then given time for the timer to record it.
        window->move(twipsToPixels(1500), twipsToPixels(750));
        QTRY_COMPARE_WITH_TIMEOUT(window->state().settings.GoodLeft.value_or(-1), 1500.0, 3000);
        window->showMinimized();
        // The move while minimised must not reach the file: close keeps what the timer last saw.
        window->move(twipsToPixels(3000), twipsToPixels(3000));
        window->close();
        const QByteArray saved = readFile(fixture_.path(QStringLiteral("tumblemix2.ini")));
        QVERIFY(saved.contains("\r\nWindow Top = 750\r\nWindow Left = 1500\r\n"));
        // QFile::encodeName gives the path bytes the playlist section is expected to end with.
        QVERIFY(saved.endsWith("[Last Playlist]\r\n" + QFile::encodeName(songA_) + "\r\n"));
    }

    // A shut-down while Setup is open (a termination request closes the
    // main window) stores what Setup's "Cancel" would leave: the variables,
    // not boxes nobody confirmed. On a first run the boxes start cleared
    // although the player icon is on.
    void shutDownDuringSetupStoresTheVariables_data() {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QByteArray>("ending");
        // The playlist the file must end with when the window loaded from an existing file.
        const QByteArray songs =
            "[Last Playlist]\r\n" + pathToBytes(songA_) + "\r\n" + pathToBytes(songB_) + "\r\n";
        QTest::newRow("opened by its button")
            << false
            << QByteArray("Remember List = 1\r\nAuto Minimize = 0\r\nAuto Clear = 0\r\n"
                          "Hide Paths = 0\r\nDos Lists = 0\r\nAlways On Top = 0\r\n"
                          "Player Icon = 1\r\n")
            << songs;
        // A first run has no songs and Remember List = 0, although Player Icon = 1.
        QTest::newRow("first run")
            << true
            << QByteArray("Remember List = 0\r\nAuto Minimize = 0\r\nAuto Clear = 0\r\n"
                          "Hide Paths = 0\r\nDos Lists = 0\r\nAlways On Top = 0\r\n"
                          "Player Icon = 1\r\n")
            << QByteArray("[Last Playlist]\r\n");
    }
    void shutDownDuringSetupStoresTheVariables() {
        QFETCH(bool, firstRun);
        QFETCH(QByteArray, options);
        QFETCH(QByteArray, ending);
        const QString portable = fixture_.path(QStringLiteral("tumblemix2.ini"));
        QFile::remove(portable);
        if (!firstRun)
            writeFile(portable, settingsText({songA_, songB_}));

        MainWindow window;
        fixture_.noteMessages(window);
        bool clicked = false;
        bool closedDuringSetup = false;
        // The handler flips Remember List, then closes the main window while Setup is still up.
        // The saved file must not carry the flip, and the dialog is then rejected so that load()
        // or the click can return.
        whenModal([&](QWidget* setup) {
            auto* remember = control<QCheckBox>(setup, "Check1");
            const bool before = remember->isChecked();
            remember->click();
            clicked = remember->isChecked() != before;
            window.close();
            // Proves the close came while Setup was still shown and the main window was gone.
            closedDuringSetup = setup->isVisible() && !window.isVisible();
            // The program ends here; the test closes the dialog itself.
            if (auto* dialog = qobject_cast<QDialog*>(setup); dialog && dialog->isVisible())
                dialog->reject();
        });
        window.load([] {});
        // On a first run Setup has already opened inside load(); otherwise Command21 opens it
        // here.
        if (!firstRun)
            control<QPushButton>(&window, "Command21")->click(); // Setup
        QVERIFY(clicked);
        QVERIFY(closedDuringSetup);

        // A first run writes to the configuration folder; otherwise the working-folder file read
        // at start-up is written.
        const QByteArray saved = readFile(firstRun ? configFile() : portable);
        QVERIFY2(saved.contains("[Options]\r\n" + options), saved.constData());
        QVERIFY2(saved.endsWith(ending), saved.constData());
    }

    void setupOkayStoresTheLocation() {
        auto window = fixture_.loadWith(settingsText({songA_}));
        whenModal([](QWidget* setup) {
            // Okay keeps the typed path even though no such program exists.
            control<QLineEdit>(setup, "Text1")->setText(QStringLiteral("/opt/no such/player"));
            // Check6 is Always On Top; clicking it turns the option on.
            control<QCheckBox>(setup, "Check6")->click();      // Always on top
            control<QPushButton>(setup, "Command19")->click(); // Okay
        });
        control<QPushButton>(window.get(), "Command21")->click();
        QCOMPARE(window->state().settings.EXENAME, QStringLiteral("/opt/no such/player"));
        QCOMPARE(window->state().settings.AlwaysOnTop, 1.0);
        // Changing window flags hides a Qt widget, so the visible check shows that the window was
        // shown again afterwards.
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window->isVisible());
    }
};

// Builds the QApplication and runs the private slots as tests; the moc file included below holds
// the Q_OBJECT code for this class.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
