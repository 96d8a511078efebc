/*
 * Drives the tag editor dialog through its widgets in two ways: alone in a Harness with counting
 * callbacks, or opened from a full main window's folder list (List2) or playlist (List1) button.
 * init() writes small MP3 files before each test. A test then opens the dialog and acts on it with
 * keys, the clipboard or pressFlatButton. Afterwards it reads the file's bytes back and compares
 * the block after the audio with tagBlock(...). pressAndHandle arms a poll before pressing a
 * main-window button, so the modal dialog reaches a lambda that acts on it. The cases cover each
 * box's length limit, characters the tag code page lacks, and which fields Okay rewrites or leaves
 * byte for byte.
 */
#include "support/DialogDriving.h"

#include "commands/TagEditorOpening.h"
#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "mp3/Genres.h"
#include "mp3/Id3v1Tag.h"
#include "mp3/SongFile.h"
#include "mp3/SongInfo.h"
#include "selector/FolderListing.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "ui/dialogs/TagEditorDialog.h"
#include "ui/look/Twips.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/SongListView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// What the tag editor showed when it came up.
struct EditorView {
    // Fields in the order viewOf fills them: Text5 holds the path, then Text1, Text2, Text3, Text4
    // and Text6 hold title, artist, album, year and comment.
    QString path, title, artist, album, year, comment, genre;
    // -2 marks an EditorView that was never filled, distinct from the -1 a combo with no current
    // entry reports.
    int genreIndex = -2;
};

// The braced list fills EditorView by position, so its order must stay in step with the struct's
// fields.
EditorView viewOf(QWidget* editor) {
    const auto text = [editor](const char* name) {
        return control<QLineEdit>(editor, name)->text();
    };
    auto* genre = control<QComboBox>(editor, "Combo1");
    return {text("Text5"), text("Text1"), text("Text2"),        text("Text3"),
            text("Text4"), text("Text6"), genre->currentText(), genre->currentIndex()};
}

// Presses a flat button of the main window; when a modal dialog comes up,
// hands it to `act`, which has to close it. Gives the dialog's name, empty
// when none came up.
QString pressAndHandle(MainWindow& window, const char* label, const char* button,
                       const std::function<void(QWidget*)>& act) {
    QString opened;
    // opened keeps the dialog's object name; the tag editor's is Form2.
    const QPointer<QTimer> poll = whenModal([&](QWidget* modal) {
        opened = modal->objectName();
        // Windows here have no stacking order: the pointer finds the
        // dialog's controls only where no other window lies, and only on
        // the screen. The screen's far corner is clear of the main window.
        const QRect screen = modal->screen()->availableGeometry();
        // Moved against the bottom-right corner of the available area, measured with the frame so
        // the whole window stays on screen. windowWith keeps the main window at (0, 0), away from
        // that corner.
        modal->move(screen.right() - modal->frameGeometry().width(),
                    screen.bottom() - modal->frameGeometry().height());
        // act runs only once the dialog is exposed. If it never is, the dialog is just closed, and
        // the caller's checks find nothing done.
        if (QTest::qWaitForWindowExposed(modal))
            act(modal);
        if (modal->isVisible()) // a failed step must not leave the test waiting
            modal->close();
    });
    // The poll is armed before the press, so it is already waiting when the dialog comes up.
    const bool pressed = pressFlatButton(&window, label, button);
    // QPointer reads null if the timer is already gone, and delete on null does nothing.
    delete poll; // still waiting when no dialog came up
    // "<no button>" tells a missing button apart from a press that opened no dialog, which gives
    // an empty name.
    if (!pressed)
        return u"<no button>"_s;
    return opened;
}

// The tag editor on its own, with counting stand-ins for the main window.
struct Harness {
    // Collects the messages the dialog raises; tests expect it to stay empty after a write that
    // works.
    RecordingHost host;
    int refreshes = 0;
    int unloads = 0;
    // Declared after host and the two counters, so those already exist when the dialog's
    // constructor receives them. The first lambda counts refreshes (one per Okay below), the
    // second counts unloads.
    TagEditorDialog dialog{host, [this] { ++refreshes; }, [this] { ++unloads; }, nullptr};

    void open() {
        // QVERIFY returns from open() only, so a caller carries on after a failed exposure wait,
        // though QTest has marked the test failed.
        parkPointer();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
};

// The tag init() writes into Alpha.mp3; genre 25 shows as "Euro -Techno" in the rows below.
const TagFields AlphaTag{.title = "Alpha",
                         .artist = "Ann",
                         .album = "One",
                         .year = "1999",
                         .comment = "first",
                         .genre = 25};
// Types each character as a key of its own; those a US keyboard lacks come
// as the key events an input of another layout sends.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Characters below 0x80 go through keyClick, which maps them to keys. Others go as
        // Key_unknown events that carry only the text, since no key code names them.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

// A text frame's data in UTF-16 with a byte order mark.
QByteArray utf16Text(const QString& text) {
    // Each UTF-16 unit is written low byte first, the order the FF FE mark announces. A character
    // beyond 16 bits goes as its two surrogate units.
    QByteArray data("\x01\xFF\xFE");
    for (const QChar c : text) {
        data += char(c.unicode() & 0xFF);
        data += char(c.unicode() >> 8);
    }
    return data;
}

// Longer than the 30 characters a box holds, so a title made from this file's name is cut, as the
// "long name cut to 30" row expects.
const QString LongName = u"A name of more than thirty characters, surely"_s;

} // namespace

class TagEditorDialogTest : public QObject {
    Q_OBJECT
private:
    MainWindowFixture fixture_;

    QString path(const QString& name) const { return fixture_.path(name); }

    // A main window whose file selector lists the test folder and whose
    // playlist holds `songs`, rebuilt.
    std::unique_ptr<MainWindow> windowWith(const QStringList& songs = {}) {
        // The folder is listed by Dir1_Change after setPath. A failed QCOMPARE returns only from
        // listFolder, so currentTestFailed catches it here and qFatal ends the run. Playlist rows
        // are appended bare, and RefreshList2 builds their display lines.
        auto window = fixture_.makeWindow();
        control<FolderTree>(window.get(), "Dir1")->setPath(fixture_.dir.path());
        window->Dir1_Change();
        listFolder(*window);
        if (QTest::currentTestFailed())
            qFatal("folder not listed");
        for (const QString& song : songs)
            window->state().playlist.append(PlaylistRow{.path = path(song)});
        window->RefreshList2();
        window->move(0, 0);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("main window not shown");
        return window;
    }

    // The folder list shows the test folder's songs and playlist.
    static void listFolder(MainWindow& window) {
        // Folder rows used below by index: 0 the long name, 1 Alpha, 2 beta, 3 Loud, 4 the
        // playlist. A tagged song shows as title by artist, an untagged one as its file name
        // without extension.
        QCOMPARE(control<SongListView>(&window, "List2")->lines(),
                 (QStringList{LongName, u"\"Alpha\" by Ann"_s, u"beta"_s, u"\"Loud\" by X"_s,
                              u"mix - [Playlist]"_s}));
    }

    static QString folderLine(MainWindow& window, int row) {
        // QList::value gives an empty string for a row past the end instead of failing.
        return control<SongListView>(&window, "List2")->lines().value(row);
    }

    static void pickRow(MainWindow& window, const char* list, int row) {
        auto* view = control<SongListView>(&window, list);
        // The selection is sized to the view's rows with only the current index set. -1 leaves no
        // current row, which the refusal tests rely on.
        ListSelection selection;
        selection.reset(view->rowCount());
        selection.currentIndex = row;
        view->setListSelection(selection);
    }

private Q_SLOTS:
    // init() writes the files anew before each test, so the folder only needs removing once, at
    // the end.
    void cleanupTestCase() { removeFolderTree(fixture_.dir.path()); }

    void init() {
        fixture_.messages.clear();
        // Alpha.mp3 is 5000 bytes with AlphaTag. beta and the long name are 3000 bytes without a
        // tag. Loud carries genre 255, and mix.m3u lists Alpha. Rewriting before each test undoes
        // whatever an earlier test wrote or deleted.
        writeFile(path(u"Alpha.mp3"_s), songBytes(5000, 144, 0xFB, AlphaTag));
        writeFile(path(u"beta.mp3"_s), songBytes(3000));
        writeFile(
            path(u"Loud.mp3"_s),
            songBytes(3000, 144, 0xFB, TagFields{.title = "Loud", .artist = "X", .genre = 255}));
        writeFile(path(LongName + u".mp3"_s), songBytes(3000));
        writeFile(path(u"mix.m3u"_s), "Alpha.mp3\r\n");
    }

    void windowFacts() {
        Harness h;
        TagEditorDialog& d = h.dialog;
        QCOMPARE(d.windowTitle(), u"Edit Tag Information"_s);
        QCOMPARE(d.size(), twipsSize(4335, 2490));
        // Equal minimum and maximum sizes make the dialog fixed-size.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(control<QGroupBox>(&d, "Frame3")->title(), u"File info"_s);
        QVERIFY(control<QLineEdit>(&d, "Text5")->isReadOnly());

        auto* genres = control<QComboBox>(&d, "Combo1");
        QVERIFY(!genres->isEditable());
        QStringList entries;
        for (int i = 0; i < genres->count(); ++i)
            entries.append(genres->itemText(i));
        QCOMPARE(entries, GenreChoices());
        // A fresh dialog stands on Blues; okayWritesAndRefreshes expects genre 0 written when a
        // folder row has no genre.
        QCOMPARE(genres->currentText(), u"Blues"_s);

        // The three buttons start hidden. The labels hold their places until the pointer hovers,
        // as hoverRules checks.
        for (const char* name : {"Command1", "Command2", "Command3"})
            QVERIFY2(control(&d, name)->isHidden(), name);
        QCOMPARE(control<QLabel>(&d, "Label9")->text(), u"Wipe Tag"_s);
        QCOMPARE(control<QLabel>(&d, "Label7")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(control<QLabel>(&d, "Label2")->alignment() & Qt::AlignRight, Qt::AlignRight);
    }

    void controlsStandAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // x, y, width and height in twips. Each is converted with twipsRect before it is compared
        // with the widget's geometry in its parent.
        QTest::newRow("Frame3") << u"Frame3"_s << QRect(0, 0, 4335, 2055);
        QTest::newRow("Label1") << u"Label1"_s << QRect(240, 240, 495, 255);
        QTest::newRow("Label4") << u"Label4"_s << QRect(240, 1320, 495, 255);
        QTest::newRow("Text1") << u"Text1"_s << QRect(840, 240, 3375, 285);
        QTest::newRow("Text3") << u"Text3"_s << QRect(840, 960, 3375, 285);
        QTest::newRow("Text4") << u"Text4"_s << QRect(840, 1320, 615, 285);
        QTest::newRow("Label5") << u"Label5"_s << QRect(1560, 1320, 615, 255);
        QTest::newRow("Combo1") << u"Combo1"_s << QRect(2280, 1320, 1935, 315);
        QTest::newRow("Label6") << u"Label6"_s << QRect(120, 1680, 735, 255);
        QTest::newRow("Text6") << u"Text6"_s << QRect(840, 1680, 3375, 285);
        QTest::newRow("Text5") << u"Text5"_s << QRect(1800, 0, 1815, 285);
        QTest::newRow("Command3") << u"Command3"_s << QRect(0, 2160, 1215, 255);
        QTest::newRow("Label7") << u"Label7"_s << QRect(1560, 2160, 1215, 255);
        QTest::newRow("Command2") << u"Command2"_s << QRect(3120, 2160, 1215, 255);
    }
    void controlsStandAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        Harness h;
        // qPrintable's buffer lives to the end of the full expression, long enough for control to
        // look the name up.
        QWidget* widget = control(&h.dialog, qPrintable(name));
        QCOMPARE(widget->geometry(),
                 twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    // Each place the pointer moves over shows and hides exactly these.
    void hoverRules_data() {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("Okay") << u"Label7"_s << QStringList{u"Command1"_s}
                              << QStringList{u"Label7"_s};
        QTest::newRow("Cancel") << u"Label8"_s << QStringList{u"Command2"_s}
                                << QStringList{u"Label8"_s};
        QTest::newRow("Wipe Tag") << u"Label9"_s << QStringList{u"Command3"_s}
                                  << QStringList{u"Command1"_s, u"Command2"_s};
        QTest::newRow("frame") << u"Frame3"_s << QStringList{u"Label7"_s, u"Label8"_s, u"Label9"_s}
                               << QStringList{u"Command1"_s, u"Command2"_s};
        QTest::newRow("dialog") << u"Form2"_s << QStringList{u"Label7"_s, u"Label8"_s}
                                << QStringList{u"Command1"_s, u"Command2"_s, u"Command3"_s};
    }
    void hoverRules() {
        QFETCH(QString, over);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Harness h;
        h.open();
        TagEditorDialog& d = h.dialog;
        const QStringList parts = {u"Command1"_s, u"Command2"_s, u"Command3"_s,
                                   u"Label7"_s,   u"Label8"_s,   u"Label9"_s};
        // Start from the opposite of what the move should leave, so that
        // every named part has to change and every other part must not.
        for (const QString& part : parts)
            control(&d, qPrintable(part))
                ->setVisible(hidden.contains(part) || !shown.contains(part));
        // Labels in their middle; the frame and the dialog where none of
        // their controls lies: left of the album caption, and between the
        // "Wipe Tag" and "Okay" places.
        QWidget* target = over == d.objectName() ? &d : control(&d, qPrintable(over));
        QPoint at = target->rect().center();
        if (over == u"Frame3"_s)
            at = QPoint(twipsToPixels(100), twipsToPixels(1100));
        else if (target == &d)
            at = QPoint(twipsToPixels(1400), twipsToPixels(2300));
        QVERIFY(hoverOver(target, at));
        for (const QString& part : parts) {
            // For the Wipe Tag row: before the move, Command1, Command2 and all three labels are
            // visible and Command3 is hidden. Afterwards Command3 must show, Command1 and Command2
            // must hide, and the labels, named in neither list, stay visible.
            const bool before = hidden.contains(part) || !shown.contains(part);
            const bool expected = shown.contains(part)    ? true
                                  : hidden.contains(part) ? false
                                                          : before;
            QVERIFY2(control(&d, qPrintable(part))->isVisible() == expected, qPrintable(part));
        }
    }

    void typingStopsAtTheLimit_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::newRow("title") << u"Text1"_s << 30;
        QTest::newRow("artist") << u"Text2"_s << 30;
        QTest::newRow("album") << u"Text3"_s << 30;
        QTest::newRow("year") << u"Text4"_s << 4;
        QTest::newRow("comment") << u"Text6"_s << 30;
    }
    void typingStopsAtTheLimit() {
        QFETCH(QString, box);
        QFETCH(int, limit);
        Harness h;
        h.open();
        auto* edit = control<QLineEdit>(&h.dialog, qPrintable(box));
        edit->setFocus();
        // For the year row: seven x's are typed and "xxxx" is left. Y over the selected four is
        // refused. Backspace at the end leaves three x's, and "yz" then adds only the y, filling
        // the box again.
        QTest::keyClicks(edit, QString(limit + 3, u'x'));
        QCOMPARE(edit->text(), QString(limit, u'x'));

        // A full box refuses a typed character even over a selection...
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Y);
        QCOMPARE(edit->text(), QString(limit, u'x'));
        // ...but never Backspace, and then takes one character again.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString(limit - 1, u'x'));
        QTest::keyClicks(edit, u"yz"_s);
        QCOMPARE(edit->text(), QString(limit - 1, u'x') + u'y');
    }

    // A change that leaves a box too long keeps its first characters.
    void pastingIsCut_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("six into an empty year")
            << u"Text4"_s << QString() << 0 << u"198765"_s << u"1987"_s;
        QTest::newRow("into the middle of a year")
            << u"Text4"_s << u"19"_s << 1 << u"ABCD"_s << u"1ABC"_s;
        QTest::newRow("onto a title of 28")
            << u"Text1"_s << QString(28, u't') << 28 << u"12345"_s << QString(28, u't') + u"12"_s;
        // Nine UTF-16 units compose to five characters, éééée, of which the year box keeps the
        // first four.
        QTest::newRow("decomposed accents are composed, then counted")
            << u"Text4"_s << QString() << 0 << u"e\u0301e\u0301e\u0301e\u0301e"_s
            << u"\u00e9\u00e9\u00e9\u00e9"_s;
        QTest::newRow("Windows-1252 characters are taken")
            << u"Text1"_s << u"ab"_s << 1 << u"\u201cHi\u201d \u2013 5\u20ac"_s
            << u"a\u201cHi\u201d \u2013 5\u20acb"_s;
        QTest::newRow("a character without a byte is left out of the paste")
            << u"Text2"_s << u"Ann"_s << 3 << u" Dvo\u0159\u00e1k"_s << u"Ann Dvo\u00e1k"_s;
        QTest::newRow("a character beyond 16 bits is left out whole")
            << u"Text4"_s << u"19"_s << 2 << u"\U0001F3B5ab"_s << u"19ab"_s;
        QTest::newRow("what is left is cut to the limit")
            << u"Text4"_s << QString() << 0 << u"\u01412\u0142345"_s << u"2345"_s;
    }
    void pastingIsCut() {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        Harness h;
        h.open();
        auto* edit = control<QLineEdit>(&h.dialog, qPrintable(box));
        edit->setText(before);
        edit->setCursorPosition(cursor);
        QApplication::clipboard()->setText(pasted);
        // If the clipboard does not give back the same text, Ctrl+V would paste something else, so
        // the row is skipped instead of failing.
        if (QApplication::clipboard()->text() != pasted)
            QSKIP("no clipboard on this platform");
        edit->setFocus();
        // Worked rows: "19" with the cursor after "1" plus "ABCD" would give "1ABCD9", six
        // characters cut to the first four, "1ABC". A 28-character title plus "12345" makes 33,
        // cut to 30.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), after);
    }

    // A typed character the tag code page has no byte for is refused like
    // one past the limit; one it has a byte for is taken.
    void typingOnlyCodePageCharacters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("c with caron") << u"\u010d"_s << u"ab"_s;
        QTest::newRow("Greek omega") << u"\u03a9"_s << u"ab"_s;
        QTest::newRow("euro sign") << u"\u20ac"_s << u"ab\u20ac"_s;
        QTest::newRow("e acute") << u"\u00e9"_s << u"ab\u00e9"_s;
        QTest::newRow("a combining acute that composes") << u"\u0301"_s << u"a\u00e1"_s;
    }
    void typingOnlyCodePageCharacters() {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        Harness h;
        h.open();
        auto* edit = control<QLineEdit>(&h.dialog, "Text1");
        edit->setFocus();
        // A combining mark is typed after "aa" so that it joins the second a, and that row expects
        // "aá"; other rows start from "ab".
        QTest::keyClicks(edit, typed.front().isMark() ? u"aa"_s : u"ab"_s);
        // The character is sent as a raw key event with no key code, as a non-US layout's input
        // would send it, without QTest's mapping of keys.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
        QCOMPARE(edit->text(), after);
    }

    // Characters without a byte are named in a note beside their box,
    // which goes at the next change that leaves nothing out. Each step types
    // (keyClicks), pastes through the clipboard, or presses Backspace.
    void leftOutCharactersAreNamed_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note"); // empty: no note shown
        const QString paste = u"paste:"_s;
        const QString type = u"type:"_s;
        QTest::newRow("paste keeps what it can")
            << u"Text1"_s << QStringList{paste + u"\u00c6r\u00f8 \u0141x"_s} << u"\u00c6r\u00f8 x"_s
            << u"A tag cannot hold: \u0141"_s;
        // Ł appears twice in the paste but only once in the note.
        QTest::newRow("a paste of nothing storable")
            << u"Text2"_s << QStringList{paste + u"\u0141\u017a\u0141"_s} << QString()
            << u"A tag cannot hold: \u0141 \u017a"_s;
        // r with a combining caron composes to ř, which has no byte; the note names it composed,
        // along with the character beyond 16 bits.
        QTest::newRow("a decomposed letter and one beyond 16 bits")
            << u"Text6"_s << QStringList{paste + u"r\u030c\U0001F3B5!"_s} << u"!"_s
            << u"A tag cannot hold: \u0159 \U0001F3B5"_s;
        QTest::newRow("typed letters are refused and named")
            << u"Text3"_s << QStringList{type + u"a\u0141\u017a"_s} << u"a"_s
            << u"A tag cannot hold: \u017a"_s;
        QTest::newRow("gone at the next valid key")
            << u"Text1"_s << QStringList{type + u"a\u0141b"_s} << u"ab"_s << QString();
        QTest::newRow("gone at Backspace")
            << u"Text1"_s << QStringList{paste + u"ab\u0141"_s, u"backspace"_s} << u"a"_s
            << QString();
        QTest::newRow("gone at a paste that keeps all")
            << u"Text4"_s << QStringList{paste + u"1\u0141"_s, paste + u"99"_s} << u"199"_s
            << QString();
        // "1999Ł" leaves "1999" in the year box with Ł named. The typed 9 is refused only for
        // length, so the paste's note stays.
        QTest::newRow("a key refused for length only leaves the note")
            << u"Text4"_s << QStringList{paste + u"1999\u0141"_s, type + u"9"_s} << u"1999"_s
            << u"A tag cannot hold: \u0141"_s;
    }
    void leftOutCharactersAreNamed() {
        QFETCH(QString, box);
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QFETCH(QString, note);
        Harness h;
        h.open();
        auto* edit = control<QLineEdit>(&h.dialog, qPrintable(box));
        auto* shown = control<QLabel>(&h.dialog, "LeftOutNote");
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        for (const QString& step : steps) {
            if (step.startsWith(u"paste:"_s)) {
                // The offsets 6 and 5 are the lengths of the "paste:" and "type:" prefixes; any
                // other step is a Backspace.
                const QString pasted = step.mid(6);
                QApplication::clipboard()->setText(pasted);
                if (QApplication::clipboard()->text() != pasted)
                    QSKIP("no clipboard on this platform");
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else if (step.startsWith(u"type:"_s)) {
                typeText(edit, step.mid(5));
            } else {
                QTest::keyClick(edit, Qt::Key_Backspace);
            }
        }
        // Lets any queued update of the note's visibility land before it is checked.
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), text);
        // An empty expected note means the label must be hidden, not merely blank.
        QCOMPARE(shown->isVisible(), !note.isEmpty());
        if (note.isEmpty())
            return;
        QCOMPARE(shown->text(), note);
        // Beside its box: touching it above or below, overlapping it
        // sideways, whole inside the frame.
        const QRect boxPlace = edit->geometry();
        const QRect notePlace = shown->geometry();
        // Geometries are in the parent's coordinates. Touching means the note's edge row lies
        // right next to the box's, with no gap and no overlap.
        QVERIFY(notePlace.top() == boxPlace.bottom() + 1 ||
                notePlace.bottom() == boxPlace.top() - 1);
        QVERIFY(notePlace.left() < boxPlace.right() && notePlace.right() > boxPlace.left());
        QVERIFY(shown->parentWidget()->rect().contains(notePlace));
        // The note's whole text fits in its place, so none of it is cut off.
        QVERIFY(shown->sizeHint().width() <= notePlace.width());
    }

    // Text the program puts in shows no note, and a new opening takes an
    // earlier note away.
    void openingShowsNoNote() {
        Harness h;
        h.open();
        auto* edit = control<QLineEdit>(&h.dialog, "Text1");
        auto* shown = control<QLabel>(&h.dialog, "LeftOutNote");
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        typeText(edit, u"\u0141"_s);
        QVERIFY(shown->isVisible());
        TagEditorContents contents;
        contents.path = path(u"x.mp3"_s);
        // The texts run title, artist, album, year, comment, as in every fill below.
        contents.texts = {u"\u0141a"_s, u"b"_s, u"c"_s, u"19__"_s, u"d"_s};
        h.dialog.fill(contents);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), u"a"_s);
        QVERIFY(!shown->isVisible());
        // Nor does the program's text linger to show at the next edit.
        QTest::keyClicks(edit, u"b"_s);
        QCOMPARE(edit->text(), u"ab"_s);
        QVERIFY(!shown->isVisible());
    }

    // Texts put in by the opening steps lose what the code page cannot hold,
    // so what the boxes show is what "Okay" writes.
    void openingDropsCharactersWithoutAByte() {
        Harness h;
        TagEditorContents contents;
        contents.path = path(u"x.mp3"_s);
        contents.texts = {u"Dvo\u0159a\u0301k \u266b"_s, u"\u201cAnn\u201d"_s, u"One"_s, u"19__"_s,
                          u"\U0001F3B5 x"_s};
        h.dialog.fill(contents);
        const EditorView shown = viewOf(&h.dialog);
        QCOMPARE(
            (QStringList{shown.title, shown.artist, shown.album, shown.year, shown.comment}),
            (QStringList{u"Dvo\u00e1k "_s, u"\u201cAnn\u201d"_s, u"One"_s, u"19__"_s, u" x"_s}));
    }

    // With ID3v2 tags read, a song that has only an ID3v2 tag opens with its
    // boxes filled from it, as boxes take texts; "Okay" appends the ID3v1
    // block and leaves the ID3v2 tag as it was.
    void anId3v2OnlySongOpensFilledFromItsTag() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString song = folder.filePath(u"modern.mp3"_s);
        // TIT2 is over 30 characters and ends in ♫, which has no byte. TCON holds genre 17,
        // expected to show as Rock.
        const QByteArray tag =
            id3v23Tag({{"TIT2", utf16Text(u"Grüße aus Köln und mehr Text hier \u266b"_s)},
                       {"TPE1", utf16Text(u"\u266b Ann"_s)},
                       {"TALB", "\0One"_ba},
                       {"TYER", "\0"
                                "2004"_ba},
                       {"COMM", "\0eng\0Said"_ba},
                       {"TCON", "\0(17)"_ba}});
        const QByteArray original = tag + songBytes(3000);
        writeFile(song, original);

        // Built by hand as a folder listing holding this one song, scanned with ReadModernTags on
        // and made the current row, so folderRowTag has a row to read.
        AppState state;
        state.settings.ReadModernTags = true;
        state.selector.folderPath = folder.path();
        state.selector.files = {u"modern.mp3"_s};
        BitratePass pass;
        state.folder.append(songFolderRow(u"modern.mp3"_s, song,
                                          scanSong(song, pass, songReading(state.settings))));
        state.folderList.reset(1);
        state.folderList.currentIndex = 0;
        RecordingHost host;
        const std::optional<TagEditorContents> contents = folderRowTag(state, host);
        QVERIFY(contents);

        Harness h;
        h.dialog.fill(*contents);
        h.open();
        const EditorView shown = viewOf(&h.dialog);
        // The title is cut to 30 characters after ♫ is dropped; "♫ Ann" becomes " Ann".
        QCOMPARE((QStringList{shown.title, shown.artist, shown.album, shown.year, shown.comment}),
                 (QStringList{u"Grüße aus Köln und mehr Text h"_s, u" Ann"_s, u"One"_s, u"2004"_s,
                              u"Said"_s}));
        QCOMPARE(shown.genre, u"Rock"_s);
        QVERIFY(pressFlatButton(&h.dialog, "Label7", "Command1"));
        QVERIFY(h.host.messages.isEmpty());
        const QByteArray after = readFile(song);
        // Everything before the appended block stays as it was, the ID3v2 tag included. The block
        // carries the title's ü, ß and ö as single bytes.
        QCOMPARE(after.first(original.size()), original);
        QCOMPARE(after.sliced(original.size()),
                 tagBlock(TagFields{.title = "Gr\xFC\xDF"
                                             "e aus K\xF6ln und mehr Text h",
                                    .artist = " Ann",
                                    .album = "One",
                                    .year = "2004",
                                    .comment = "Said",
                                    .genre = 17}));
    }

    // The path box shows a long path's end, which names the song; the
    // whole path is its tooltip and can be selected.
    void thePathBoxShowsTheEndOfALongPath() {
        Harness h;
        // The name mixes a lone surrogate, QChar(0xDCE9), with HTML-like markup. The rich-text
        // tooltip therefore has to escape the name for its plain text to equal the path.
        const QString song =
            fixture_.path(u"a folder with a long name/another folder below it/caf"_s +
                          QChar(0xDCE9) + u" <b>01</b>.mp3"_s);
        TagEditorContents contents;
        contents.path = song;
        h.dialog.fill(contents);
        h.open();
        auto* box = control<QLineEdit>(&h.dialog, "Text5");
        // More than twice the box's width, so the path cannot show whole and the box has to scroll
        // to one end.
        QVERIFY(box->fontMetrics().horizontalAdvance(song) > 2 * box->width());
        const QRect inside = box->contentsRect();
        // Positions near the inside edges. The right one lands within two characters of the end,
        // which shows the end is in view; the left one past 0 shows the start has scrolled out.
        const int lastShown = box->cursorPositionAt({inside.right() - 4, inside.center().y()});
        const int firstShown = box->cursorPositionAt({inside.left() + 4, inside.center().y()});
        QVERIFY2(lastShown >= song.size() - 2, qPrintable(QString::number(lastShown)));
        QVERIFY2(firstShown > 0, qPrintable(QString::number(firstShown)));

        QVERIFY(box->isEnabled());
        QVERIFY(box->isReadOnly());
        QVERIFY(Qt::mightBeRichText(box->toolTip()));
        QCOMPARE(QTextDocumentFragment::fromHtml(box->toolTip()).toPlainText(), song);
        box->selectAll();
        QCOMPARE(box->selectedText(), song);
        QCOMPARE(box->text(), song);
    }

    void folderOpeningRefusals_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        // Each message is compared whole. No dialog opens, so pressAndHandle returns an empty
        // name.
        QTest::newRow("no current row") << -1 << u"Um...|You might want to pick a file first."_s;
        // Row 4 is mix.m3u, listed as a playlist.
        QTest::newRow("playlist file") << 4 << u"Uh...|Why are you trying to tag a playlist?"_s;
    }
    void folderOpeningRefusals() {
        QFETCH(int, row);
        QFETCH(QString, message);
        auto window = windowWith();
        pickRow(*window, "List2", row);
        // An empty act, since no dialog is expected to open.
        QCOMPARE(pressAndHandle(*window, "Label7", "Command16", [](QWidget*) {}), QString());
        QCOMPARE(fixture_.messages, QStringList{message});
    }

    void playlistOpeningRefusals() {
        auto window = windowWith({u"Alpha.mp3"_s});
        // -1 leaves the playlist with no current row.
        pickRow(*window, "List1", -1);
        QCOMPARE(pressAndHandle(*window, "Label26", "Command17", [](QWidget*) {}), QString());
        // A row without a display line counts as none.
        window->state().playlist.setLine(0, QString());
        pickRow(*window, "List1", 0);
        QCOMPARE(pressAndHandle(*window, "Label26", "Command17", [](QWidget*) {}), QString());
        QCOMPARE(fixture_.messages,
                 QStringList(2, u"Um...|You might want to pick a file first."_s));
    }

    void openingFillsTheBoxes_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts"); // title, artist, album, year, comment
        QTest::addColumn<QString>("genre");
        QTest::addColumn<int>("genreIndex");

        // An untagged song shows its file name as title, a single space in the other texts and
        // "19__" as year.
        const QStringList untagged = {u"beta"_s, u" "_s, u" "_s, u"19__"_s, u" "_s};
        const QStringList alpha = {u"Alpha"_s, u"Ann"_s, u"One"_s, u"1999"_s, u"first"_s};
        QTest::newRow("folder: untagged, no genre")
            << u"List2"_s << u"beta.mp3"_s << untagged << QString() << -1;
        QTest::newRow("folder: genre 25")
            << u"List2"_s << u"Alpha.mp3"_s << alpha << u"Euro -Techno"_s << 25;
        // Loud has genre 255, which the list shows as Unknown at index 43. In the folder list an
        // untagged song has no genre (-1), while the playlist shows Unknown for it.
        QTest::newRow("folder: genre 255 is Unknown")
            << u"List2"_s << u"Loud.mp3"_s << QStringList{u"Loud"_s, u"X"_s, u" "_s, u" "_s, u" "_s}
            << u"Unknown"_s << 43;
        QTest::newRow("folder: long name cut to 30")
            << u"List2"_s << LongName + u".mp3"_s
            << QStringList{LongName.left(30), u" "_s, u" "_s, u"19__"_s, u" "_s} << QString() << -1;
        QTest::newRow("playlist: untagged is Unknown")
            << u"List1"_s << u"beta.mp3"_s << untagged << u"Unknown"_s << 43;
        QTest::newRow("playlist: EuroTechno")
            << u"List1"_s << u"Alpha.mp3"_s << alpha << u"Euro -Techno"_s << 25;
    }
    void openingFillsTheBoxes() {
        QFETCH(QString, list);
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        QFETCH(QString, genre);
        QFETCH(int, genreIndex);
        const bool fromFolder = list == u"List2"_s;
        auto window = windowWith({u"Loud.mp3"_s, file});
        // The playlist holds Loud first, so the song is row 1 there; in the folder its row is its
        // place in selector.files.
        const int row = fromFolder ? int(window->state().selector.files.indexOf(file)) : 1;
        pickRow(*window, qPrintable(list), row);
        // Set so the topmost handling around the dialog is exercised; the last checks look at it.
        window->state().settings.AlwaysOnTop = 1;

        EditorView shown;
        bool topmostWhileOpen = true;
        bool cancelled = false;
        const QString opened =
            pressAndHandle(*window, fromFolder ? "Label7" : "Label26",
                           fromFolder ? "Command16" : "Command17", [&](QWidget* editor) {
                               shown = viewOf(editor);
                               topmostWhileOpen =
                                   window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                               cancelled = pressFlatButton(editor, "Label8", "Command2");
                           });
        // Form2 is the tag editor's object name, the same name hoverRules hovers as the dialog.
        QCOMPARE(opened, u"Form2"_s);
        QVERIFY(cancelled);
        QCOMPARE(shown.path, path(file));
        QCOMPARE((QStringList{shown.title, shown.artist, shown.album, shown.year, shown.comment}),
                 texts);
        QCOMPARE(shown.genre, genre);
        QCOMPARE(shown.genreIndex, genreIndex);
        QVERIFY(fixture_.messages.isEmpty());
        // Out of the topmost band while open, back in after the dialog.
        QVERIFY(!topmostWhileOpen);
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window->isEnabled());
    }

    // "Okay" writes what the boxes hold, then both lists are built anew.
    void okayWritesAndRefreshes_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("block");
        // With no genre chosen, the folder's editor writes genre 0, Blues. From the playlist, the
        // Unknown the row shows is written as 43. The blank texts come back as the single spaces
        // and "19__" the boxes showed.
        QTest::newRow("folder: no genre chosen writes Blues") << u"List2"_s
                                                              << tagBlock(TagFields{.title = "beta",
                                                                                    .artist = " ",
                                                                                    .album = " ",
                                                                                    .year = "19__",
                                                                                    .comment = " ",
                                                                                    .genre = 0});
        QTest::newRow("playlist: Unknown writes 43") << u"List1"_s
                                                     << tagBlock(TagFields{.title = "beta",
                                                                           .artist = " ",
                                                                           .album = " ",
                                                                           .year = "19__",
                                                                           .comment = " ",
                                                                           .genre = 43});
    }
    void okayWritesAndRefreshes() {
        QFETCH(QString, list);
        QFETCH(QByteArray, block);
        const bool fromFolder = list == u"List2"_s;
        auto window = windowWith({u"beta.mp3"_s});
        // beta is folder row 2 and playlist row 0.
        pickRow(*window, qPrintable(list), fromFolder ? 2 : 0);
        const QByteArray before = readFile(path(u"beta.mp3"_s));
        // Before the write, the untagged playlist row already reads Unknown.
        QCOMPARE(window->state().playlist.at(0).genre, u"Unknown"_s);

        bool okayed = false;
        QCOMPARE(pressAndHandle(*window, fromFolder ? "Label7" : "Label26",
                                fromFolder ? "Command16" : "Command17",
                                [&](QWidget* editor) {
                                    okayed = pressFlatButton(editor, "Label7", "Command1");
                                }),
                 u"Form2"_s);
        QVERIFY(okayed);
        const QByteArray after = readFile(path(u"beta.mp3"_s));
        // beta had no block, so the new block is appended after the untouched original bytes.
        QCOMPARE(after.first(before.size()), before);
        QCOMPARE(after.sliced(before.size()), block);
        QVERIFY(fixture_.messages.isEmpty());
        // The artist is a single space, hence two spaces after "by".
        QCOMPARE(folderLine(*window, 2), u"\"beta\" by  "_s);
        QCOMPARE(window->state().folder.at(2).genreCode, fromFolder ? u"0"_s : u"43"_s);
        const PlaylistRow& row = window->state().playlist.at(0);
        QCOMPARE(row.genre, fromFolder ? u"Blues"_s : u"Unknown"_s);
        QCOMPARE(row.year, u"19__"_s);
        QVERIFY(row.line.startsWith(u" 1. beta -by-   -from-   [19__] "_s));
        QVERIFY(!window->findChild<TagEditorDialog*>());
    }

    void changedTextsAreWritten() {
        auto window = windowWith({u"Alpha.mp3"_s});
        pickRow(*window, "List1", 0);
        bool okayed = false;
        QCOMPARE(pressAndHandle(*window, "Label26", "Command17",
                                [&](QWidget* editor) {
                                    auto* title = control<QLineEdit>(editor, "Text1");
                                    title->selectAll();
                                    // keyClicks over a full selection replaces the whole title.
                                    QTest::keyClicks(title, u"Omega"_s);
                                    // Index 29 is written as genre 29 and shows as "Jazz&Funk" in
                                    // the playlist.
                                    control<QComboBox>(editor, "Combo1")->setCurrentIndex(29);
                                    okayed = pressFlatButton(editor, "Label7", "Command1");
                                }),
                 u"Form2"_s);
        QVERIFY(okayed);
        const QByteArray bytes = readFile(path(u"Alpha.mp3"_s));
        // Alpha already had a block, so Okay rewrites it in place and the file stays 5000 + 128
        // bytes.
        QCOMPARE(bytes.size(), 5000 + 128);
        TagFields written = AlphaTag;
        written.title = "Omega";
        written.genre = 29;
        QCOMPARE(bytes.right(128), tagBlock(written));
        QCOMPARE(folderLine(*window, 1), u"\"Omega\" by Ann"_s);
        QCOMPARE(window->state().playlist.at(0).title, u"Omega"_s);
        QCOMPARE(window->state().playlist.at(0).genre, u"Jazz&Funk"_s);
    }

    // "Okay" keeps the file's bytes of the fields the user left alone: a
    // genre code the list cannot show and a track number at the comment's
    // end. A changed field is written from its box; a file without a block
    // gets one written wholly from the boxes.
    void unchangedFieldsKeepTheirBytes_data() {
        QTest::addColumn<QByteArray>("block"); // empty: the song has none
        QTest::addColumn<QString>("title");    // null: left alone
        QTest::addColumn<QString>("comment");  // null: left alone
        QTest::addColumn<int>("genre");        // -2: left alone
        QTest::addColumn<QByteArray>("written");

        // Text, NULs up to byte 28, then track number 7.
        const QByteArray trackComment = QByteArray("nice") + QByteArray(25, '\0') + '\x07';
        const TagFields withTrack{.title = "Alpha",
                                  .artist = "Ann",
                                  .album = "One",
                                  .year = "1999",
                                  .comment = trackComment,
                                  .genre = 17,
                                  .pad = '\0'};
        const auto withGenre = [](int code) {
            return tagBlock(TagFields{.title = "Loud", .artist = "X", .genre = code});
        };
        // Worked: the title changes, and the comment's text "nice" is padded with spaces to 28
        // bytes (4 + 24). The NUL at byte 28 and track 7 at byte 29 keep their places.
        QTest::newRow("title edited: track number kept")
            << tagBlock(withTrack) << u"Omega"_s << QString() << -2
            << tagBlock(
                   TagFields{.title = "Omega",
                             .artist = "Ann",
                             .album = "One",
                             .year = "1999",
                             .comment = QByteArray("nice") + QByteArray(24, ' ') + '\0' + '\x07',
                             .genre = 17});
        // A retyped comment is written from its box alone, so the track byte is lost.
        QTest::newRow("comment edited: written whole, track number gone")
            << tagBlock(withTrack) << QString() << u"new words"_s << -2
            << tagBlock(TagFields{.title = "Alpha",
                                  .artist = "Ann",
                                  .album = "One",
                                  .year = "1999",
                                  .comment = "new words",
                                  .genre = 17});
        // With NUL padding the comment's last two bytes are both NUL, so nothing counts as a track
        // number and the comment is written as plain "nice".
        QTest::newRow("comment ending in two NULs holds no track number")
            << tagBlock(TagFields{.title = "Alpha", .comment = "nice", .genre = 17, .pad = '\0'})
            << u"Omega"_s << QString() << -2
            << tagBlock(TagFields{.title = "Omega", .comment = "nice", .genre = 17});
        // Codes the list cannot show appear as Unknown. While the combo is untouched, the file's
        // own code, 52 or 255, is written back.
        QTest::newRow("genre 52 shown as Unknown, left alone")
            << withGenre(52) << u"Quiet"_s << QString() << -2
            << tagBlock(TagFields{.title = "Quiet", .artist = "X", .genre = 52});
        QTest::newRow("genre 255 shown as Unknown, left alone")
            << withGenre(255) << u"Quiet"_s << QString() << -2
            << tagBlock(TagFields{.title = "Quiet", .artist = "X", .genre = 255});
        // A combo the user moves writes the chosen index: 8 in place of 255, and 43 when Unknown
        // itself is picked.
        QTest::newRow("genre 255 changed to Jazz")
            << withGenre(255) << QString() << QString() << 8
            << tagBlock(TagFields{.title = "Loud", .artist = "X", .genre = 8});
        QTest::newRow("genre 17 changed to Unknown")
            << withGenre(17) << QString() << QString() << 43
            << tagBlock(TagFields{.title = "Loud", .artist = "X", .genre = 43});
        // With no block, texts and genre come from the boxes only, and the untouched combo gives
        // genre 0.
        QTest::newRow("no block: a new one from the boxes")
            << QByteArray() << u"Omega"_s << QString() << -2
            << tagBlock(TagFields{.title = "Omega",
                                  .artist = " ",
                                  .album = " ",
                                  .year = "19__",
                                  .comment = " ",
                                  .genre = 0});
    }
    void unchangedFieldsKeepTheirBytes() {
        QFETCH(QByteArray, block);
        QFETCH(QString, title);
        QFETCH(QString, comment);
        QFETCH(int, genre);
        QFETCH(QByteArray, written);
        // Below the listed folder, whose listing the other tests check.
        const QString song =
            writeSong(fixture_.dir.path(), u"kept/song.mp3"_s, songBytes(3000) + block);

        // Filled as the folder list's row of the song fills it.
        TagEditorContents contents{song, {u"song"_s, u" "_s, u" "_s, u"19__"_s, u" "_s}, -1};
        // Without a readable ID3v1 block, the contents keep the folder row's defaults with genre
        // -1. With one, its texts and genre code fill them.
        if (const auto tag = parseId3v1Tag(readSongFile(song))) {
            contents.texts = {tag->title, tag->artist, tag->album, tag->year, tag->comment};
            contents.genre = genreChoiceForCode(QString::number(tag->genre));
        }
        Harness h;
        h.dialog.fill(contents);
        h.open();
        const auto retype = [&](const char* box, const QString& text) {
            auto* edit = control<QLineEdit>(&h.dialog, box);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QCOMPARE(edit->text(), text);
        };
        // A null string or -2 leaves that field untouched, so only the named fields count as
        // changed.
        if (!title.isNull())
            retype("Text1", title);
        if (!comment.isNull())
            retype("Text6", comment);
        if (genre != -2)
            control<QComboBox>(&h.dialog, "Combo1")->setCurrentIndex(genre);
        QVERIFY(pressFlatButton(&h.dialog, "Label7", "Command1"));

        // Okay calls the refresh callback exactly once, and a write that works leaves no message.
        QCOMPARE(h.refreshes, 1);
        QVERIFY(h.host.messages.isEmpty());
        const QByteArray after = readFile(song);
        // Whether or not the song had a block, it ends as the 3000 audio bytes plus one 128-byte
        // block.
        QCOMPARE(after.size(), 3000 + 128);
        QCOMPARE(after.first(3000), songBytes(3000));
        QCOMPARE(after.sliced(3000), written);
    }

    // The path box shows the name as it can; the tag goes to the file of
    // that name's bytes all the same.
    void aNameThatIsNotUtf8IsWrittenByItsBytes() {
        // The name's last byte, 0xE9 on its own, is not valid UTF-8. writeSong gets the same name
        // with QChar(0xDCE9) in its place, and the listing below shows both spellings naming the
        // one file.
        const QByteArray songPath = QFile::encodeName(fixture_.dir.path()) + "/latin/caf\xE9.mp3";
        writeSong(fixture_.dir.path(), u"latin/caf"_s + QChar(0xDCE9) + u".mp3"_s, songBytes(3000));
        auto window = fixture_.makeWindow();
        window->state().playlist.append(PlaylistRow{.path = pathFromBytes(songPath)});
        window->RefreshList2();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        pickRow(*window, "List1", 0);

        bool okayed = false;
        QCOMPARE(pressAndHandle(*window, "Label26", "Command17",
                                [&](QWidget* editor) {
                                    okayed = pressFlatButton(editor, "Label7", "Command1");
                                }),
                 u"Form2"_s);
        QVERIFY(okayed);
        QVERIFY(fixture_.messages.isEmpty());
        // Read back through the raw bytes, so the tag must have gone into that very file on disk.
        const QByteArray after = readFile(pathFromBytes(songPath));
        QCOMPARE(after.size(), 3000 + 128);
        QVERIFY(after.sliced(3000).startsWith("TAG"));
        // No other file was made for a name the bytes were lost from.
        const std::optional<QList<FolderEntry>> entries =
            readFolderEntries(fixture_.path(u"latin"_s));
        QVERIFY(entries);
        QCOMPARE(entries->size(), 1);
        QCOMPARE(pathToBytes(entries->first().name), QByteArray("caf\xE9.mp3"));
    }

    void wipeTagWipesAndRefreshes() {
        auto window = windowWith({u"Alpha.mp3"_s});
        pickRow(*window, "List1", 0);
        const QByteArray before = readFile(path(u"Alpha.mp3"_s));
        bool wiped = false;
        QCOMPARE(pressAndHandle(*window, "Label26", "Command17",
                                [&](QWidget* editor) {
                                    wiped = pressFlatButton(editor, "Label9", "Command3");
                                }),
                 u"Form2"_s);
        QVERIFY(wiped);
        // The wipe keeps the file's length: the 128-byte block becomes 125 spaces followed by the
        // old block's last three bytes.
        QCOMPARE(readFile(path(u"Alpha.mp3"_s)),
                 before.first(5000) + QByteArray(125, ' ') + before.right(3));
        QVERIFY(fixture_.messages.isEmpty());
        // Without a tag, the lines fall back to the file's name and the genre to Unknown.
        QCOMPARE(folderLine(*window, 1), u"Alpha"_s);
        QCOMPARE(window->state().playlist.at(0).title, u"Alpha"_s); // now the file's name
        QCOMPARE(window->state().playlist.at(0).genre, u"Unknown"_s);
        QVERIFY(!window->findChild<TagEditorDialog*>());
    }

    // A failed write is reported, and the lists are refreshed all the same.
    void failedWriteStillRefreshes() {
        auto window = windowWith({u"Alpha.mp3"_s});
        pickRow(*window, "List1", 0);
        bool okayed = false;
        QCOMPARE(pressAndHandle(*window, "Label26", "Command17",
                                [&](QWidget* editor) {
                                    // The file is removed while the dialog is open, so Okay's
                                    // write is the step that fails.
                                    QFile::remove(path(u"Alpha.mp3"_s));
                                    okayed = pressFlatButton(editor, "Label7", "Command1");
                                }),
                 u"Form2"_s);
        QVERIFY(okayed);
        QCOMPARE(fixture_.messages,
                 QStringList{u"Yikes|Tagging could not be completed successfully."_s});
        QVERIFY(!QFile::exists(path(u"Alpha.mp3"_s)));
        // The folder list is still rebuilt: with Alpha gone it holds 4 rows instead of 5.
        QCOMPARE(control<SongListView>(window.get(), "List2")->rowCount(), 4);
        QCOMPARE(window->state().playlist.at(0).genre, u"Unknown"_s);
    }

    void leavingWithoutWriting_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << u"cancel"_s;
        QTest::newRow("close box") << u"close"_s;
    }
    void leavingWithoutWriting() {
        QFETCH(QString, how);
        auto window = windowWith({u"Alpha.mp3"_s});
        window->state().settings.AlwaysOnTop = 1;
        pickRow(*window, "List1", 0);
        const QByteArray before = readFile(path(u"Alpha.mp3"_s));
        const QString line = window->state().playlist.at(0).line;
        // The stale marker shows whether the playlist lines were rebuilt; leaving without Okay
        // must keep it.
        window->state().playlist.setLine(0, line + u" (stale)"_s);
        bool left = false;
        QCOMPARE(pressAndHandle(*window, "Label26", "Command17",
                                [&](QWidget* editor) {
                                    // setText changes the box without typing; either way nothing
                                    // is written on leaving.
                                    control<QLineEdit>(editor, "Text1")->setText(u"Changed"_s);
                                    left = how == u"cancel"_s
                                               ? pressFlatButton(editor, "Label8", "Command2")
                                               : editor->close();
                                }),
                 u"Form2"_s);
        QVERIFY(left);
        QCOMPARE(readFile(path(u"Alpha.mp3"_s)), before);
        QCOMPARE(window->state().playlist.at(0).line, line + u" (stale)"_s); // no rebuild
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window->isEnabled());
    }

    void unloadingRunsSetTopOnce() {
        Harness h;
        h.open();
        // Closing alone counts as one unload and no refresh, unlike Okay, which refreshes once.
        h.dialog.close();
        QCOMPARE(h.unloads, 1);
        QCOMPARE(h.refreshes, 0);
    }
};

QTEST_MAIN(TagEditorDialogTest)
#include "tst_tageditordialog.moc"
