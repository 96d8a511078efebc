/*
 * Drives the main window and its dialogs by keyboard alone. It covers the tab order, flat buttons
 * showing while they hold the focus, Enter and Space on every button, the lists' own keys, Enter
 * and Escape as a dialog's Okay and Cancel, arrows in file lists, the about box's labels, and how
 * a focused button gives way to hover rules. The helpers type at the focus widget, walk the tab
 * chain and send away whatever comes up with Escape. DialogHarness builds one dialog against a
 * RecordingHost and plain Settings and AppState, so tests can count refresh callbacks.
 */
#include "commands/TagEditorOpening.h"
#include "core/settings/Settings.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/SettingsFileBuilder.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/DisplayOptionsDialog.h"
#include "ui/dialogs/SaveDialog.h"
#include "ui/dialogs/SetupDialog.h"
#include "ui/dialogs/TagEditorDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/HoverRules.h"
#include "ui/widgets/Keyboard.h"
#include "ui/widgets/SongListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

QString focusedName() {
    return focused() ? focused()->objectName() : u"<none>"_s;
}

// A key typed at whatever has the focus, as a keyboard types it.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = focused();
    // A failed QVERIFY2 returns from this helper only; the caller goes on, but the test is already
    // marked failed.
    QVERIFY2(target, "nothing has the keyboard focus");
    QTest::keyClick(target, key, modifiers);
}

// The caller must check the result: type() sends keys to QApplication::focusWidget, which points
// into this window only once it is active.
[[nodiscard]] bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Tabs (or Shift+Tabs) `steps` times and notes where the focus lands. A
// push button counts only while it shows: its showing is the focus frame.
QStringList walk(int steps, bool backwards = false) {
    QStringList seen;
    for (int i = 0; i < steps; ++i) {
        // Backtab with Shift is what a keyboard sends for Shift+Tab, so the chain is walked
        // backwards.
        type(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
             backwards ? Qt::ShiftModifier : Qt::NoModifier);
        auto* button = qobject_cast<QPushButton*>(focused());
        // A focused push button that is still hidden is noted with a "<hidden> " prefix, so a
        // missing focus frame makes the list differ from the expected names.
        seen.append(button && !button->isVisible() ? u"<hidden> "_s + focusedName()
                                                   : focusedName());
    }
    return seen;
}

// Tabs from `start` until `name` has the focus; false when it never does.
[[nodiscard]] bool tabTo(QWidget* start, const QString& name) {
    start->setFocus(Qt::OtherFocusReason);
    // The cap of 60 presses is more than the 29 stops of the main window's chain, so a name that
    // is not in the chain fails the check instead of looping forever.
    for (int i = 0; i < 60 && focusedName() != name; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    return focusedName() == name;
}

// Whatever a key brings up (a menu or a modal dialog) is noted by its name
// and sent away with Escape, as a keyboard user would.
struct EscapeWhatComesUp {
    QString seen;
    QTimer* poll = nullptr;

    EscapeWhatComesUp() {
        // The callback notes the name of what came up and presses Escape at its focus widget, or
        // at the widget itself when nothing inside has the focus. If Escape left it open, the
        // callback closes it directly and appends " (stayed up)", so the comparison of seen fails.
        poll = whenModal([this](QWidget* up) {
            seen = up->objectName();
            QWidget* target = up->focusWidget() ? up->focusWidget() : up;
            QTest::keyClick(target, Qt::Key_Escape);
            if (up->isVisible()) {
                seen += u" (stayed up)"_s;
                up->close();
            }
        });
    }
    ~EscapeWhatComesUp() {
        if (seen.isEmpty())
            delete poll;
    }
};

// The main window's tab stops, from Dir1 round to Drive1. Walks start at Drive1, so Dir1 comes
// first and Drive1 closes the cycle.
const QStringList MainTabOrder = {
    u"Dir1"_s,      u"List2"_s,     u"Command14"_s, u"Command15"_s, u"Command19"_s, u"Command16"_s,
    u"Command20"_s, u"Command21"_s, u"Command18"_s, u"Command1"_s,  u"Command2"_s,  u"Command3"_s,
    u"Command4"_s,  u"Command5"_s,  u"Command6"_s,  u"Command26"_s, u"List1"_s,     u"Command7"_s,
    u"Command8"_s,  u"Command9"_s,  u"Command12"_s, u"Command25"_s, u"Command23"_s, u"Command24"_s,
    u"Command22"_s, u"Command17"_s, u"Command10"_s, u"Command11"_s, u"Drive1"_s,
};

// One dialog with counting stand-ins for the main window.
struct DialogHarness {
    RecordingHost host;
    Settings settings;
    AppState state;
    // Raised by the refresh callbacks of the tag editor, display options and save dialogs;
    // makeSetup passes no such callback, so the setup rows expect zero.
    int refreshes = 0;
    // Owns the dialog, which is made without a parent, so the dialog is destroyed together with
    // the harness.
    std::unique_ptr<QDialog> dialog;
};

using MakeDialog = std::function<void(DialogHarness&, const QString& folder)>;

void makeTagEditor(DialogHarness& h, const QString& folder) {
    const QString song = folder + u"/song.mp3"_s;
    writeFile(song, songBytes(100'000));
    // The refresh callback captures the harness by reference, which holds because the harness owns
    // the editor. The song written above gives the editor a real 100 000-byte file, filled with a
    // title and genre 3.
    auto* editor = new TagEditorDialog(
        h.host, [&h] { ++h.refreshes; }, [] {}, nullptr);
    TagEditorContents contents;
    contents.path = song;
    contents.texts.title = u"Keys"_s;
    contents.genre = 3;
    editor->fill(contents);
    h.dialog.reset(editor);
}

// The folder is not used; the dialog works on the harness's settings.
void makeDisplayOptions(DialogHarness& h, const QString&) {
    h.dialog = std::make_unique<DisplayOptionsDialog>(
        h.settings, [&h] { ++h.refreshes; }, [] {}, nullptr);
}

// Setup is built with LoadFrom::Variables and ignores the folder.
void makeSetup(DialogHarness& h, const QString&) {
    h.dialog = std::make_unique<SetupDialog>(h.settings, h.host, SetupDialog::LoadFrom::Variables,
                                             nullptr);
}

// The save dialog lists the given folder, as arrowsInAFileListPickTheFile checks through its file
// list.
void makeSave(DialogHarness& h, const QString& folder) {
    h.dialog = std::make_unique<SaveDialog>(
        h.state, h.host, folder, [&h] { ++h.refreshes; }, [] {}, nullptr);
}

} // namespace

// Lets QTest data columns hold the dialog factories above.
Q_DECLARE_METATYPE(MakeDialog)

class KeyboardTest : public QObject {
    Q_OBJECT
private:
    MainWindowFixture fixture_;
    QString songs_;

    // Every call builds a fresh window from a settings file whose last path is the songs folder
    // and whose songs are a.mp3 and b.mp3. The folder list then holds three rows and the playlist
    // two.
    std::unique_ptr<MainWindow> loadMainWindow() {
        return fixture_.loadWith(SettingsFileBuilder()
                                     .lastPath(songs_)
                                     .songs({songs_ + u"/a.mp3"_s, songs_ + u"/b.mp3"_s})
                                     .text());
    }

private Q_SLOTS:
    // Runs once before all tests: three 200 000-byte files, a, b and c, go into the songs folder.
    void initTestCase() {
        songs_ = fixture_.path(u"songs"_s);
        QVERIFY(QDir().mkpath(songs_));
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            writeFile(songs_ + u'/' + QLatin1String(name), songBytes(200'000));
    }
    void init() {
        fixture_.messages.clear();
        parkPointer();
    }

    void tabVisitsTheMainWindowInReadingOrder() {
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        auto* drives = control(window.get(), "Drive1");
        // Starting on Drive1, the last stop, makes the first Tab land on Dir1.
        drives->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focused(), drives);

        // walk marks a focused button that is not showing, so this comparison also checks that
        // each flat button showed while it held the focus.
        QCOMPARE(walk(int(MainTabOrder.size())), MainTabOrder);
        // Every flat button went back to hiding once the focus moved on.
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            // findChildren also returns buttons of dialogs parented to the main window; only the
            // main window's own buttons must be hidden.
            if (button->window() == window.get())
                QVERIFY2(!button->isVisible(), qPrintable(button->objectName()));
        }

        // Going back from Drive1 visits the reversed order without Drive1 at its head, then wraps
        // to Drive1: Command11, Command10, … Dir1, Drive1, 29 stops again.
        QStringList backwards = MainTabOrder;
        std::reverse(backwards.begin(), backwards.end());
        backwards.removeFirst();
        backwards.append(u"Drive1"_s);
        QCOMPARE(walk(int(backwards.size()), true), backwards);
    }

    // Rows alternate between Return and Space over the 25 buttons: Command14 gets Return,
    // Command15 gets Space, and so on, 13 by Return and 12 by Space. The third column names what
    // the button brings up, and is empty when nothing comes up. Each row is named after its button
    // and key, as in "Command19 Enter".
    void everyMainButtonRunsByEnterOrSpace_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("bringsUp");
        const QList<std::pair<const char*, const char*>> buttons = {
            {"Command14", ""},      {"Command15", ""},      {"Command19", "GetAll"},
            {"Command16", "Form2"}, {"Command20", ""},      {"Command21", "Form4"},
            {"Command18", "Form6"}, {"Command1", ""},       {"Command2", ""},
            {"Command3", ""},       {"Command4", ""},       {"Command5", ""},
            {"Command6", ""},       {"Command26", ""},      {"Command7", ""},
            {"Command8", ""},       {"Command9", ""},       {"Command12", "Form3"},
            {"Command25", "Form5"}, {"Command23", ""},      {"Command24", ""},
            {"Command22", ""},      {"Command17", "Form2"}, {"Command10", ""},
            {"Command11", ""},
        };
        bool space = false;
        for (const auto& [button, up] : buttons) {
            const Qt::Key key = space ? Qt::Key_Space : Qt::Key_Return;
            QTest::addRow("%s %s", button, space ? "Space" : "Enter")
                << QString::fromLatin1(button) << int(key) << QString::fromLatin1(up);
            space = !space;
        }
    }
    void everyMainButtonRunsByEnterOrSpace() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, bringsUp);
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        // A current row in both lists, so that "Edit Tag" has a song to open.
        auto* folderList = control<SongListView>(window.get(), "List2");
        auto* playlist = control<SongListView>(window.get(), "List1");
        // Both lists get a current row so that buttons acting on the current song have one; the
        // counts are the three files and the two listed songs.
        QVERIFY(folderList->rowCount() == 3 && playlist->rowCount() == 2);
        folderList->setCurrentIndex(folderList->model()->index(0, 0));
        playlist->setCurrentIndex(playlist->model()->index(0, 0));

        // The button is reached by Tab from Drive1, as a keyboard user would, and must be showing
        // once it has the focus.
        QVERIFY(tabTo(control(window.get(), "Drive1"), button));
        auto* pushButton = control<QPushButton>(window.get(), qPrintable(button));
        QVERIFY(pushButton->isVisible());
        QSignalSpy clicked(pushButton, &QPushButton::clicked);
        {
            // Scoped so that whatever the key brings up is sent away and compared within this
            // block, before the focus checks.
            EscapeWhatComesUp closer;
            type(Qt::Key(key));
            // Exactly one click; closer.seen holds the name of what came up, or stays empty when
            // nothing did.
            QCOMPARE(clicked.count(), 1);
            QCOMPARE(closer.seen, bringsUp);
        }
        // The button keeps the window's focus, and shows, through what came
        // up and went.
        QTRY_COMPARE(window->focusWidget(), pushButton);
        QVERIFY(pushButton->isVisible());
        QCOMPARE(window->isVisible(), true);
    }

    void theListsTakeTheirKeys() {
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        auto* folderList = control<SongListView>(window.get(), "List2");
        auto* playlist = control<SongListView>(window.get(), "List1");
        QCOMPARE(playlist->rowCount(), 2);

        // Enter on a folder row adds that song, as its double-click does.
        folderList->setFocus(Qt::TabFocusReason);
        // Row 1 is b.mp3, after a.mp3 in row 0.
        folderList->setCurrentIndex(folderList->model()->index(1, 0)); // b.mp3
        type(Qt::Key_Return);
        // The playlist goes from 2 songs to 3, with b.mp3 appended at the end.
        QCOMPARE(window->state().playlist.count(), 3);
        QCOMPARE(window->state().playlist.rows().back().path, songs_ + u"/b.mp3"_s);

        // Ctrl+A selects every row; ">>" then adds them all.
        type(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(folderList->selectionModel()->selectedRows().size(), 3);
        QVERIFY(tabTo(control(window.get(), "Drive1"), u"Command14"_s));
        type(Qt::Key_Space);
        // Command14 adds the three selected songs: 3 + 3 = 6.
        QCOMPARE(window->state().playlist.count(), 6);

        // Enter on a playlist row removes nothing; Delete removes the
        // selected rows as "<<" does.
        playlist->setFocus(Qt::TabFocusReason);
        // Home and then Shift+Down select the first two rows; Return on them must leave the count
        // at 6.
        type(Qt::Key_Home);
        type(Qt::Key_Down, Qt::ShiftModifier);
        type(Qt::Key_Return);
        QCOMPARE(window->state().playlist.count(), 6);
        QSignalSpy removeSelected(control<QPushButton>(window.get(), "Command7"),
                                  &QPushButton::clicked);
        // Delete clicks Command7 once, which removes the two selected rows: 6 - 2 = 4.
        type(Qt::Key_Delete);
        QCOMPARE(removeSelected.count(), 1);
        QCOMPARE(window->state().playlist.count(), 4);
        type(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(playlist->selectionModel()->selectedRows().size(), 4);
        type(Qt::Key_Delete);
        // Ctrl+A and Delete empty the playlist, and Label4 shows the zero total.
        QCOMPARE(window->state().playlist.count(), 0);
        QCOMPARE(control<QLabel>(window.get(), "Label4")->text(),
                 u" 0 files total. Total Time : 00:00:00"_s);
    }

    void escapeLeavesSetupOnAFirstRun() {
        // load() then finds no settings file, and the dialog Form4 comes up, as the checks below
        // expect.
        QFile::remove(fixture_.path(u"tumblemix2.ini"_s));
        QString setupUp;
        bool closedByEscape = false;
        // Check1 is ticked before Escape so that the checks at the end can show the tick was
        // dropped.
        whenModal([&](QWidget* setup) {
            setupUp = setup->objectName();
            control<QCheckBox>(setup, "Check1")->setChecked(true);
            QTest::keyClick(setup->focusWidget() ? setup->focusWidget() : setup, Qt::Key_Escape);
            closedByEscape = !setup->isVisible();
            if (!closedByEscape)
                setup->close();
        });
        MainWindow window;
        window.setMessageSink([](const QString&, const QString&) {});
        window.load([] {});
        QCOMPARE(setupUp, u"Form4"_s);
        QVERIFY(closedByEscape);
        QVERIFY(window.isVisible());
        QVERIFY(window.isEnabled());
        // Nothing was stored: the options keep their start values.
        QCOMPARE(window.state().settings.RememberOldList, 0.0);
        QVERIFY(!window.setupDialog().check(1)->isChecked());
        QVERIFY(window.setupDialog().check(7)->isChecked());
    }

    void dialogButtonsRunByKeyboard_data() {
        QTest::addColumn<MakeDialog>("make");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result"); // -1: the dialog stays open
        QTest::addColumn<int>("refreshes");
        const int Open = -1;
        const int Accepted = QDialog::Accepted;
        const int Rejected = QDialog::Rejected;
        const MakeDialog tags = makeTagEditor;
        const MakeDialog options = makeDisplayOptions;
        const MakeDialog setup = makeSetup;
        const MakeDialog save = makeSave;
        QTest::newRow("tag editor Wipe Tag")
            << tags << u"Command3"_s << int(Qt::Key_Return) << Accepted << 1;
        QTest::newRow("tag editor Okay")
            << tags << u"Command1"_s << int(Qt::Key_Space) << Accepted << 1;
        QTest::newRow("tag editor Cancel")
            << tags << u"Command2"_s << int(Qt::Key_Return) << Rejected << 0;
        QTest::newRow("options Okay")
            << options << u"Command1"_s << int(Qt::Key_Return) << Accepted << 1;
        // Only this row stays open; the test then reads DisplayOptionsDialog::ApplyHit, so an open
        // row must use the options dialog.
        QTest::newRow("options Apply")
            << options << u"Command3"_s << int(Qt::Key_Space) << Open << 1;
        // Key_Enter is the keypad's Enter, a separate key from Return, so both are tried.
        QTest::newRow("options Cancel")
            << options << u"Command2"_s << int(Qt::Key_Enter) << Rejected << 0;
        QTest::newRow("setup Okay")
            << setup << u"Command19"_s << int(Qt::Key_Space) << Accepted << 0;
        QTest::newRow("setup Cancel")
            << setup << u"Command1"_s << int(Qt::Key_Return) << Rejected << 0;
        QTest::newRow("save Okay") << save << u"Command1"_s << int(Qt::Key_Return) << Accepted << 1;
        QTest::newRow("save Cancel")
            << save << u"Command2"_s << int(Qt::Key_Space) << Rejected << 0;
    }
    void dialogButtonsRunByKeyboard() {
        QFETCH(MakeDialog, make);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, refreshes);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        DialogHarness h;
        make(h, QDir::cleanPath(folder.path()));
        QDialog& dialog = *h.dialog;
        QVERIFY(showActive(&dialog));
        QSignalSpy finished(&dialog, &QDialog::finished);

        // Tab from the dialog's first control; the button shows while it
        // holds the focus.
        QWidget* first = focused();
        QVERIFY(first && first->window() == &dialog);
        QVERIFY(!qobject_cast<QPushButton*>(first));
        QVERIFY(tabTo(first, button));
        auto* pushButton = control<QPushButton>(&dialog, qPrintable(button));
        QVERIFY(pushButton->isVisible());
        QSignalSpy clicked(pushButton, &QPushButton::clicked);
        type(Qt::Key(key));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(h.refreshes, refreshes);
        // A negative result marks the Apply row: the dialog stays up, nothing is finished, and one
        // Apply is counted.
        if (result < 0) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(finished.count(), 0);
            QCOMPARE(qobject_cast<DisplayOptionsDialog*>(&dialog)->ApplyHit, 1);
        } else {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(finished.count(), 1);
            // The first argument of finished is the result code, Accepted or Rejected.
            QCOMPARE(finished.at(0).at(0).toInt(), result);
        }
    }

    void enterIsOkayAndEscapeIsCancel_data() {
        QTest::addColumn<MakeDialog>("make");
        QTest::addColumn<QString>("control"); // where the key is typed
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        const MakeDialog tags = makeTagEditor;
        const MakeDialog options = makeDisplayOptions;
        const MakeDialog setup = makeSetup;
        const MakeDialog save = makeSave;
        const int Enter = Qt::Key_Return;
        const int Escape = Qt::Key_Escape;
        QTest::newRow("tag editor Enter in the year box")
            << tags << u"Text4"_s << Enter << int(QDialog::Accepted);
        QTest::newRow("tag editor Enter in the genre list")
            << tags << u"Combo1"_s << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("tag editor Escape")
            << tags << u"Text1"_s << Escape << int(QDialog::Rejected);
        QTest::newRow("options Enter on a box")
            << options << u"Check4"_s << Enter << int(QDialog::Accepted);
        QTest::newRow("options Escape")
            << options << u"Check2"_s << Escape << int(QDialog::Rejected);
        QTest::newRow("setup Enter in the location")
            << setup << u"Text1"_s << Enter << int(QDialog::Accepted);
        QTest::newRow("setup Escape on a box")
            << setup << u"Check6"_s << Escape << int(QDialog::Rejected);
        QTest::newRow("save Enter in the name box")
            << save << u"Text1"_s << Enter << int(QDialog::Accepted);
        QTest::newRow("save Escape") << save << u"Check1"_s << Escape << int(QDialog::Rejected);
    }
    void enterIsOkayAndEscapeIsCancel() {
        QFETCH(MakeDialog, make);
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, result);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        DialogHarness h;
        // Starts at 1 so that the setup rows can see below whether clearing Check6 was stored.
        h.settings.AlwaysOnTop = 1;
        make(h, QDir::cleanPath(folder.path()));
        QDialog& dialog = *h.dialog;
        QVERIFY(showActive(&dialog));
        QSignalSpy finished(&dialog, &QDialog::finished);
        if (qobject_cast<SetupDialog*>(&dialog))
            tm2::test::control<QCheckBox>(&dialog, "Check6")->setChecked(false);
        // Qualified because the QFETCH variable named control hides the helper of the same name.
        auto* typedAt = tm2::test::control(&dialog, qPrintable(control));
        typedAt->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), typedAt);
        type(Qt::Key(key));
        // Return in a text box, list or check box finishes the dialog once, as Okay does, and
        // Escape finishes it once, as Cancel does.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        // Only "Okay" stores the cleared "Always on top." box.
        if (qobject_cast<SetupDialog*>(&dialog))
            QCOMPARE(h.settings.AlwaysOnTop, result == QDialog::Accepted ? 0.0 : 1.0);
    }

    // Moving through the file list of Setup or Save by keys puts each file
    // into the path box, as clicking it does; the dialog's own choice of
    // the current file does not.
    void arrowsInAFileListPickTheFile_data() {
        QTest::addColumn<MakeDialog>("make");
        QTest::addColumn<QString>("ending");
        QTest::newRow("setup") << MakeDialog(makeSetup) << QString();
        QTest::newRow("save") << MakeDialog(makeSave) << u".m3u"_s;
    }
    void arrowsInAFileListPickTheFile() {
        QFETCH(MakeDialog, make);
        QFETCH(QString, ending);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = QDir::cleanPath(folder.path());
        // Listed in sorted order (one, three, two), which is the order fileNames must report.
        const QStringList names = {u"one"_s + ending, u"three"_s + ending, u"two"_s + ending};
        for (const QString& name : names) {
            QFile file(path + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        DialogHarness h;
        make(h, path);
        QDialog& dialog = *h.dialog;
        QVERIFY(showActive(&dialog));
        // Setup ignored the folder when it was built, so its tree is pointed at the folder here.
        if (auto* setup = qobject_cast<SetupDialog*>(&dialog))
            QVERIFY(setup->folderTree()->setPath(path));
        auto* files = control<FileList>(&dialog, "File1");
        auto* box = control<QLineEdit>(&dialog, "Text1");
        QCOMPARE(files->fileNames(), names);

        const QString offered = box->text();
        files->setCurrentRow(0);
        QCOMPARE(box->text(), offered);
        files->setFocus(Qt::TabFocusReason);
        // From row 0, Down picks three, End jumps to two and Up returns to three; each time the
        // box holds the folder, a slash, and the name.
        type(Qt::Key_Down);
        QCOMPARE(box->text(), path + u"/three"_s + ending);
        type(Qt::Key_End);
        QCOMPARE(box->text(), path + u"/two"_s + ending);
        type(Qt::Key_Up);
        QCOMPARE(box->text(), path + u"/three"_s + ending);
    }

    // The about box's two labels: the focus shows a label's frame, Space
    // or Enter runs it, Enter anywhere else is "Cool!" and Escape closes.
    void aboutBoxLabelsByKeyboard() {
        int setTops = 0;
        // The callback counts its calls; Return on Label1 must run it once.
        AboutBox about([&setTops] { ++setTops; }, nullptr);
        QVERIFY(showActive(&about));
        auto* credits = control<QListWidget>(&about, "List1");
        credits->setFocus(Qt::OtherFocusReason);
        credits->setCurrentRow(0);
        // The clipboard is seeded so that the later comparison passes only if Space on Label2
        // copied the first credit row.
        QGuiApplication::clipboard()->setText(u"before"_s);

        QCOMPARE(walk(1), QStringList{u"Label2"_s});
        // A label's frame is the four widgets Line<n> to Line<n+3>: Label1's frame starts at Line1
        // and Label2's at Line5.
        const auto frameShows = [&about](int first) {
            for (int n = first; n < first + 4; ++n) {
                if (!control(&about, qPrintable(u"Line%1"_s.arg(n)))->isVisible())
                    return false;
            }
            return true;
        };
        QVERIFY(frameShows(5));
        QVERIFY(!frameShows(1));
        type(Qt::Key_Space);
        // Space on Label2 copied the first credit row and left the box open.
        QCOMPARE(QGuiApplication::clipboard()->text(), credits->item(0)->text());
        QVERIFY(about.isVisible());

        QCOMPARE(walk(1), QStringList{u"Label1"_s});
        QVERIFY(frameShows(1));
        QVERIFY(!control(&about, "Line5")->isVisible());
        type(Qt::Key_Return);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QCOMPARE(setTops, 1);

        // A fresh box for each key: from the credits list, Return accepts and Escape rejects.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            AboutBox again([] {}, nullptr);
            QVERIFY(showActive(&again));
            control(&again, "List1")->setFocus(Qt::OtherFocusReason);
            type(key);
            QVERIFY(!again.isVisible());
            QCOMPARE(again.result(),
                     int(key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected));
        }
    }

    // A close request acts as Cancel: finished reports Rejected, and the path typed into Text1 is
    // not stored in EXENAME.
    void setupCloseRequestCancels() {
        DialogHarness h;
        h.settings.EXENAME = u"/opt/player"_s;
        makeSetup(h, QString());
        QVERIFY(showActive(h.dialog.get()));
        control<QLineEdit>(h.dialog.get(), "Text1")->setText(u"/elsewhere"_s);
        QSignalSpy finished(h.dialog.get(), &QDialog::finished);
        QVERIFY(h.dialog->close());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        QCOMPARE(h.settings.EXENAME, u"/opt/player"_s);
    }

    // The focus shows a button; when it leaves, the pointer's word holds
    // again: a button the pointer showed stays, one only the focus showed goes.
    void focusFrameGivesWayToThePointerRules() {
        QWidget form;
        form.resize(400, 120);
        auto* before = new QLineEdit(&form);
        before->setObjectName(u"before"_s);
        before->setGeometry(10, 70, 100, 25);
        const FlatButton one =
            FlatButton::create(&form, u"One"_s, u"Command1"_s, u"Label1"_s, 150, 150, 1200, 300);
        const FlatButton two =
            FlatButton::create(&form, u"Two"_s, u"Command2"_s, u"Label2"_s, 1500, 150, 1200, 300);
        // As the checks below show, hovering a button's label shows that button, and hovering the
        // form hides the buttons that the pointer showed.
        auto* hover = new HoverRules(&form);
        hover->showsButton(one);
        hover->showsButton(two);
        hover->hidesButtons(&form, {one, two});
        // The tab chain runs from before to Command1 to Command2.
        tm2::setTabOrder({before, one, two});
        QVERIFY(showActive(&form));

        before->setFocus(Qt::OtherFocusReason);
        QVERIFY(hoverOver(one.label));
        QVERIFY(one.button->isVisible());
        // After two Tabs, one stays shown because the pointer showed it, and two shows because it
        // holds the focus.
        QCOMPARE(walk(2), (QStringList{u"Command1"_s, u"Command2"_s}));
        QVERIFY(one.button->isVisible()); // the pointer showed it
        QVERIFY(two.button->isVisible());
        // The pointer over the form hides what it showed, not the focused button.
        QVERIFY(hoverOver(&form, QPoint(5, 5)));
        QVERIFY(!one.button->isVisible());
        QVERIFY(two.button->isVisible());
        // Back on Command1, two has lost the focus; the pointer never showed it, so it hides.
        QCOMPARE(walk(1, true), QStringList{u"Command1"_s});
        QVERIFY(!two.button->isVisible());
        // Back on the line edit, one hides as well, since the pointer has already hidden what it
        // showed.
        QCOMPARE(walk(1, true), QStringList{u"before"_s});
        QVERIFY(!one.button->isVisible() && !two.button->isVisible());
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
