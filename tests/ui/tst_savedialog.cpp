/*
 * Tests the Save Playlist dialog on its own and as opened from the main window. It checks where
 * each control sits in twips, which file name it offers, how the check box switches between .m3u
 * and .txt listings, and what Okay writes in each mode. It also checks that failures are reported,
 * that an existing file is replaced only after Yes, and how Cancel, Escape and the close box end
 * the dialog. Each test runs in a new temporary folder that is also the current folder, so
 * relative names land there. A RecordingHost collects messages and questions and answers Yes only
 * when answerYes is set. Two counters record how often each of the dialog's two callbacks runs.
 */
#include "support/DialogDriving.h"

#include "core/fs/PathCodec.h"
#include "files/Inventory.h"
#include "support/Fixtures.h"
#include "support/SettingsFileBuilder.h"
#include "ui/dialogs/SaveDialog.h"
#include "ui/look/Twips.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FolderTree.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// The fixed time openAt gives the dialog as its clock, so an inventory written during a test can
// be compared byte for byte with inventoryText built from the same time.
const QDateTime MadeAt(QDate(2024, 3, 7), QTime(9, 5, 2));

// The default content "x" lets a test later show that a file it did not mean to change still holds
// "x".
void touch(const QString& path, const QByteArray& bytes = "x") {
    writeFile(path, bytes);
}

// "Save as Inventory" has its box on the right of its caption.
void clickInventoryBox(QWidget* dialog) {
    // dialogFacts checks that Check1 is laid out right to left. A click 6 px inside its right
    // edge, at half its height, therefore lands on the box itself.
    auto* box = control<QCheckBox>(dialog, "Check1");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
}

// Clicks the middle of the row's item rectangle, as a user would, so the dialog's own click
// handling fills the name box.
void clickFile(FileList* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

} // namespace

class TestSaveDialog : public QObject {
    Q_OBJECT

private:
    // A new temporary folder is made for each test in init, so files from one test never show up
    // in the next.
    std::unique_ptr<QTemporaryDir> temp_;
    QString root_;
    QString startFolder_;
    // Records each message and question as parts joined by '|'. Questions are declined unless
    // answerYes is true.
    RecordingHost host_;
    // Passed to every dialog by reference and reset in init, so playlist rows added by one test do
    // not reach the next.
    AppState state_;
    // Counts runs of the dialog's first callback. Tests expect 1 after a playlist is saved and 0
    // after an inventory save, a cancel, a failure or a declined replace.
    int dir1Changes_ = 0;
    // Counts runs of the second callback. Tests expect 1 after any save and also after Cancel,
    // Escape or the close box, but 0 while the dialog stays open.
    int setTops_ = 0;

    // Builds the dialog at the given folder with callbacks that bump the two counters. It shows
    // the dialog and stops the whole run if the dialog never becomes exposed, because every later
    // click needs real geometry.
    std::unique_ptr<SaveDialog> openAt(const QString& folder) {
        auto dialog = std::make_unique<SaveDialog>(
            state_, host_, folder, [this] { ++dir1Changes_; }, [this] { ++setTops_; }, nullptr);
        // The fixed clock makes the inventory's contents the same on every run.
        dialog->setClock([] { return MadeAt; });
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qFatal("save dialog not shown");
        return dialog;
    }
    // Joins a name onto the test folder with '/', e.g. "song.mp3" becomes root_ + "/song.mp3".
    QString in(const QString& name) const { return root_ + u'/' + name; }

private Q_SLOTS:
    void initTestCase() { startFolder_ = QDir::currentPath(); }
    // Makes the new folder the current one, so relative names typed into Text1 resolve inside it.
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        root_ = QDir::cleanPath(temp_->path());
        // If the current folder could not be changed, relative names would land elsewhere, so the
        // test stops here.
        QVERIFY(QDir::setCurrent(root_));
        host_.messages.clear();
        host_.questions.clear();
        host_.answerYes = false;
        state_ = AppState{};
        dir1Changes_ = 0;
        setTops_ = 0;
        parkPointer();
    }
    // Restores the folder saved in initTestCase, so the temporary folder can be deleted.
    void cleanup() { QDir::setCurrent(startFolder_); }

    // Rectangles are in twips and are relative to each control's parent, which is why Drive1,
    // Text1 and Check1 all sit at y 240 inside their frames.
    void controlsStandAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("Frame4") << u"Frame4"_s << QRect(0, 0, 6375, 2775);
        QTest::newRow("Drive1") << u"Drive1"_s << QRect(120, 240, 2775, 315);
        QTest::newRow("Dir1") << u"Dir1"_s << QRect(120, 600, 2775, 2055);
        QTest::newRow("File1") << u"File1"_s << QRect(3000, 240, 3255, 2400);
        QTest::newRow("Frame3") << u"Frame3"_s << QRect(0, 2760, 6375, 615);
        QTest::newRow("Text1") << u"Text1"_s << QRect(120, 240, 6135, 285);
        QTest::newRow("Frame2") << u"Frame2"_s << QRect(0, 3360, 2775, 615);
        QTest::newRow("Check1") << u"Check1"_s << QRect(240, 240, 2295, 195);
        QTest::newRow("Frame1") << u"Frame1"_s << QRect(2880, 3360, 3495, 615);
        QTest::newRow("Okay button") << u"Command1"_s << QRect(120, 240, 1575, 255);
        // The Okay label covers exactly the rectangle of its hidden button, and the Cancel pair
        // below does the same.
        QTest::newRow("Okay label") << u"Label2"_s << QRect(120, 240, 1575, 255);
        QTest::newRow("Cancel button") << u"Command2"_s << QRect(1920, 240, 1455, 255);
        QTest::newRow("Cancel label") << u"Label3"_s << QRect(1920, 240, 1455, 255);
    }
    void controlsStandAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // Built but not shown: geometry is set when the dialog is constructed, so no show or wait
        // is needed.
        const SaveDialog dialog(state_, host_, root_, {}, {}, nullptr);
        const QWidget* placed = dialog.findChild<QWidget*>(name);
        QVERIFY(placed);
        // twipsRect converts each value to pixels, so the check holds whatever the twips-to-pixel
        // scale is.
        QCOMPARE(placed->geometry(),
                 twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void dialogFacts() {
        const SaveDialog dialog(state_, host_, root_, {}, {}, nullptr);
        QCOMPARE(dialog.windowTitle(), u"Save Playlist"_s);
        // Equal minimum and maximum sizes make the dialog impossible to resize.
        QCOMPARE(dialog.size(), twipsSize(6390, 4020));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(control<QGroupBox>(&dialog, "Frame4")->title(), u"File selector"_s);
        QCOMPARE(control<QGroupBox>(&dialog, "Frame3")->title(), u"Save as"_s);
        QCOMPARE(control<QGroupBox>(&dialog, "Frame2")->title(), QString());
        QCOMPARE(control<QGroupBox>(&dialog, "Frame1")->title(), QString());
        auto* check1 = control<QCheckBox>(&dialog, "Check1");
        QCOMPARE(check1->text(), u"Save as Inventory"_s);
        QVERIFY(!check1->isChecked());
        QCOMPARE(check1->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(control<QLabel>(&dialog, "Label2")->text(), u"Okay"_s);
        QCOMPARE(control<QLabel>(&dialog, "Label3")->text(), u"Cancel"_s);
        // The real buttons start hidden and the labels stand in for them until hoverRules shows
        // them.
        QVERIFY(control(&dialog, "Command1")->isHidden());
        QVERIFY(control(&dialog, "Command2")->isHidden());
    }

    void startsAtTheMainWindowsFolderOfferingPlaylistM3u() {
        QVERIFY(QDir(root_).mkdir(u"sub"_s));
        touch(in(u"song.mp3"_s));
        touch(in(u"notes.txt"_s));
        // The folder has a subfolder, an mp3 and a txt but no .m3u. File1 therefore lists nothing
        // and the default playlist.m3u in that folder is offered.
        auto dialog = openAt(root_);
        QCOMPARE(control<FolderTree>(dialog.get(), "Dir1")->path(), root_);
        auto* file1 = control<FileList>(dialog.get(), "File1");
        QCOMPARE(file1->folder(), root_);
        QCOMPARE(file1->fileNames(), QStringList{});
        QCOMPARE(dialog->nameBoxText(), in(u"playlist.m3u"_s));
    }

    void offersTheFirstPlaylistListedAndSelectsIt() {
        for (const char* name : {"b.m3u", "A.M3U", "c mix.m3u", "x.mp3"})
            touch(in(QString::fromLatin1(name)));
        auto dialog = openAt(root_);
        auto* file1 = control<FileList>(dialog.get(), "File1");
        // x.mp3 is left out and the .m3u names are listed alphabetically without regard to case.
        QCOMPARE(file1->fileNames(), (QStringList{u"A.M3U"_s, u"b.m3u"_s, u"c mix.m3u"_s}));
        // Capitals are listed, never offered.
        QCOMPARE(dialog->nameBoxText(), in(u"b.m3u"_s));
        // b.m3u is the first name offered, so row 1 is made current and selected rather than row
        // 0.
        QCOMPARE(file1->currentRow(), 1);
        QVERIFY(file1->item(1)->isSelected());
    }

    // Each click of the box lists the folder again, so files made or removed between clicks show
    // up.
    void saveAsInventorySwitchesThePattern() {
        touch(in(u"first.m3u"_s));
        touch(in(u"NOTES.TXT"_s));
        auto dialog = openAt(root_);
        auto* check1 = control<QCheckBox>(dialog.get(), "Check1");
        auto* file1 = control<FileList>(dialog.get(), "File1");

        clickInventoryBox(dialog.get());
        QVERIFY(check1->isChecked());
        // Only the .txt file is listed. It is in capitals, so it is not offered and the default
        // inventory.txt is offered instead.
        QCOMPARE(file1->fileNames(), QStringList{u"NOTES.TXT"_s});
        QCOMPARE(dialog->nameBoxText(), in(u"inventory.txt"_s));

        // Made while the .txt listing is not showing. It appears at the next switch back to .txt.
        touch(in(u"later.txt"_s));
        clickInventoryBox(dialog.get());
        QCOMPARE(file1->fileNames(), QStringList{u"first.m3u"_s});
        QCOMPARE(dialog->nameBoxText(), in(u"first.m3u"_s));

        clickInventoryBox(dialog.get());
        // The new listing puts later.txt first, offers it and makes row 0 current.
        QCOMPARE(file1->fileNames(), (QStringList{u"later.txt"_s, u"NOTES.TXT"_s}));
        QCOMPARE(dialog->nameBoxText(), in(u"later.txt"_s));
        QCOMPARE(file1->currentRow(), 0);

        QVERIFY(QFile::remove(in(u"first.m3u"_s)));
        // With no .m3u left, switching back offers the default playlist.m3u.
        clickInventoryBox(dialog.get());
        QCOMPARE(dialog->nameBoxText(), in(u"playlist.m3u"_s));
    }

    void clickingAFileFillsTheNameBoxAndFolderChangesKeepIt() {
        QVERIFY(QDir(root_).mkdir(u"other"_s));
        touch(in(u"one.m3u"_s));
        touch(in(u"two.m3u"_s));
        touch(in(u"other/three.m3u"_s));
        auto dialog = openAt(root_);
        auto* file1 = control<FileList>(dialog.get(), "File1");
        clickFile(file1, 1);
        QCOMPARE(dialog->nameBoxText(), in(u"two.m3u"_s));

        // Changing the folder relists File1 but keeps the full path already in the name box.
        QVERIFY(control<FolderTree>(dialog.get(), "Dir1")->setPath(in(u"other"_s)));
        QCOMPARE(file1->fileNames(), QStringList{u"three.m3u"_s});
        QCOMPARE(dialog->nameBoxText(), in(u"two.m3u"_s));

        // Okay writes where the name box says, in the old folder.
        state_.playlist.append(PlaylistRow{.path = u"/m/a.mp3"_s});
        host_.answerYes = true;
        // two.m3u already exists, so the replace question is asked. answerYes is true, so the save
        // goes ahead.
        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        QCOMPARE(host_.questions,
                 QStringList{u"Save Playlist|\"two.m3u\" already exists.  Replace it?"_s});
        QCOMPARE(readFile(in(u"two.m3u"_s)), QByteArray("/m/a.mp3\r\n"));
        // The file in the newly chosen folder keeps its "x", which shows the save used the name
        // box and not the folder on view.
        QCOMPARE(readFile(in(u"other/three.m3u"_s)), QByteArray("x"));
    }

    // dosLists feeds Settings::DosLists. '@' in the expected bytes stands for the encoded test
    // folder, and every line ends in CRLF.
    void okayWritesThePlaylistFile_data() {
        QTest::addColumn<double>("dosLists");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("as stored") << 0.0 << QByteArray("@/song.mp3\r\n/m/gone.mp3\r\n");
        // With 1.0 the row for the file that does not exist is written as an empty line instead of
        // its stored path.
        QTest::newRow("short form") << 1.0 << QByteArray("@/song.mp3\r\n\r\n");
    }
    void okayWritesThePlaylistFile() {
        QFETCH(double, dosLists);
        QFETCH(QByteArray, expected);
        touch(in(u"song.mp3"_s), songBytes(300));
        // song.mp3 is written before this so that only the second row's file is missing.
        state_.settings.DosLists = dosLists;
        state_.playlist.append(PlaylistRow{.path = in(u"song.mp3"_s)});
        state_.playlist.append(PlaylistRow{.path = u"/m/gone.mp3"_s});
        auto dialog = openAt(root_);
        QSignalSpy finished(dialog.get(), &QDialog::finished);

        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        // The replace turns '@' into the folder's bytes from QFile::encodeName, so paths with
        // non-ASCII names compare correctly.
        QCOMPARE(readFile(in(u"playlist.m3u"_s)), expected.replace('@', QFile::encodeName(root_)));
        // A playlist save runs each callback once and ends the dialog with Accepted.
        QCOMPARE(dir1Changes_, 1);
        QCOMPARE(setTops_, 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QVERIFY(host_.messages.isEmpty());
    }

    void okayWritesExactlyTheTypedName() {
        auto dialog = openAt(root_);
        auto* text1 = control<QLineEdit>(dialog.get(), "Text1");
        text1->clear();
        // The typed name is relative, so it resolves against the current folder that init set.
        QTest::keyClicks(text1, u"typed name"_s); // relative, no extension added
        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        QVERIFY(QFileInfo::exists(in(u"typed name"_s)));
        QCOMPARE(QFileInfo(in(u"typed name"_s)).size(), 0); // an empty playlist
        // Exactly one file appears, named as typed, which shows no other name was written.
        QCOMPARE(QDir(root_).entryList(QDir::Files), QStringList{u"typed name"_s});
    }

    void okayWritesTheInventoryAndLeavesTheFolderList() {
        state_.playlist.append(PlaylistRow{.path = u"/m/a.mp3"_s,
                                           .title = u"Alpha"_s,
                                           .artist = u"Ann"_s,
                                           .album = u"One"_s,
                                           .year = u"1999"_s,
                                           .genre = u"Rock"_s,
                                           .time = u" 03:07"_s,
                                           .comment = u"Nice"_s});
        auto dialog = openAt(root_);
        clickInventoryBox(dialog.get());
        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        // The inventory is compared with inventoryText built from the same rows and the same fixed
        // time, so every byte must match.
        QCOMPARE(readFile(in(u"inventory.txt"_s)), inventoryText(state_.playlist, MadeAt));
        // An inventory save runs only the second callback, never the first.
        QCOMPARE(dir1Changes_, 0);
        QCOMPARE(setTops_, 1);
        QVERIFY(!dialog->isVisible());
    }

    // Each target is one Okay cannot write to. '@' stands for the test folder, and an empty
    // QString leaves the name box empty.
    void aFailedSaveIsReportedAndTheDialogStays_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("inventory");
        QTest::newRow("missing folder") << u"@/no such folder/list.m3u"_s << false;
        QTest::newRow("missing folder, inventory") << u"@/no such folder/inv.txt"_s << true;
        QTest::newRow("a folder") << u"@/sub"_s << false;
        QTest::newRow("a named pipe") << u"@/pipe"_s << false;
        QTest::newRow("empty name box") << QString() << false;
    }
    void aFailedSaveIsReportedAndTheDialogStays() {
        QFETCH(QString, target);
        QFETCH(bool, inventory);
        // The folder "sub" and the named pipe "pipe" are made fresh in every row, so the rows "a
        // folder" and "a named pipe" point at real things.
        target.replace(u'@', root_);
        QVERIFY(QDir(root_).mkdir(u"sub"_s));
        // mkfifo returns 0 on success; the pipe lets the test show that the save refuses something
        // that is neither a file nor missing.
        QCOMPARE(::mkfifo(QFile::encodeName(in(u"pipe"_s)).constData(), 0600), 0);
        auto dialog = openAt(root_);
        if (inventory)
            clickInventoryBox(dialog.get());
        control<QLineEdit>(dialog.get(), "Text1")->setText(target);
        QSignalSpy finished(dialog.get(), &QDialog::finished);

        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        // Every failure gives the same single message, whatever the cause.
        QCOMPARE(host_.messages,
                 QStringList{u"Uh-oh...|The playlist could not be stored as specified."_s});
        QVERIFY(dialog->isVisible());
        QCOMPARE(finished.count(), 0);
        // The name box keeps the failed target, so it can be corrected.
        QCOMPARE(dialog->nameBoxText(), target);
        QCOMPARE(dir1Changes_, 0);
        QCOMPARE(setTops_, 0);
        // The pipe is still not a regular file, so the failed save did not replace it.
        QVERIFY(!QFileInfo(in(u"pipe"_s)).isFile());
        // Only a file can be replaced, so nothing else is asked about.
        QVERIFY(host_.questions.isEmpty());

        // The user mends the name and tries again.
        control<QLineEdit>(dialog.get(), "Text1")->setText(in(u"mended"_s));
        // The same dialog can save after a failure: the corrected name is written and finished
        // fires once.
        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        QVERIFY(QFileInfo::exists(in(u"mended"_s)));
        QCOMPARE(finished.count(), 1);
    }

    // The first Okay is declined because answerYes starts false; the second is confirmed.
    void theOfferedPlaylistIsReplacedOnlyAfterYes() {
        touch(in(u"mix.m3u"_s), "old\r\n");
        state_.playlist.append(PlaylistRow{.path = u"/m/a.mp3"_s});
        auto dialog = openAt(root_);
        QCOMPARE(dialog->nameBoxText(), in(u"mix.m3u"_s));
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        const QString question = u"Save Playlist|\"mix.m3u\" already exists.  Replace it?"_s;

        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        QCOMPARE(host_.questions, QStringList{question});
        // Declining leaves the file's old bytes, keeps the dialog open and runs neither callback.
        QCOMPARE(readFile(in(u"mix.m3u"_s)), QByteArray("old\r\n"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->nameBoxText(), in(u"mix.m3u"_s));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(dir1Changes_, 0);
        QCOMPARE(setTops_, 0);
        QVERIFY(host_.messages.isEmpty());

        host_.answerYes = true;
        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        // Each Okay asks again, so the same question is recorded twice.
        QCOMPARE(host_.questions, (QStringList{question, question}));
        QCOMPARE(readFile(in(u"mix.m3u"_s)), QByteArray("/m/a.mp3\r\n"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(dir1Changes_, 1);
        QCOMPARE(setTops_, 1);
    }

    // init leaves answerYes false, so any question asked here is declined and the existing files
    // must stay as they were.
    void onlyAFileThatIsThereIsAskedAbout_data() {
        QTest::addColumn<QString>("target"); // "@" stands for the folder
        QTest::addColumn<bool>("inventory");
        QTest::addColumn<QString>("asked"); // the name in the question; empty: none
        QTest::newRow("new name") << u"@/new.m3u"_s << false << QString();
        QTest::newRow("new name, inventory") << u"@/inventory.txt"_s << true << QString();
        QTest::newRow("a file") << u"@/old.m3u"_s << false << u"old.m3u"_s;
        QTest::newRow("a file, inventory") << u"@/old.m3u"_s << true << u"old.m3u"_s;
        QTest::newRow("relative name") << u"old.m3u"_s << false << u"old.m3u"_s;
        QTest::newRow("link to a file") << u"@/link.m3u"_s << false << u"link.m3u"_s;
        // pathFromBytes builds the name from raw bytes, so the test can offer a file whose name is
        // not valid UTF-8.
        const QString latin1 = pathFromBytes("caf\xe9.m3u");
        QTest::newRow("name that is not UTF-8") << u"@/"_s + latin1 << false << latin1;
    }
    void onlyAFileThatIsThereIsAskedAbout() {
        QFETCH(QString, target);
        QFETCH(bool, inventory);
        QFETCH(QString, asked);
        // Relative targets are left as they are and resolve against the current folder, e.g.
        // "old.m3u" asks about the same file as "@/old.m3u".
        target.replace(u'@', root_);
        touch(in(u"old.m3u"_s), "old");
        // A symbolic link to old.m3u. The question names the link, and after the refusal it must
        // still be a link, not a regular file.
        QVERIFY(QFile::link(in(u"old.m3u"_s), in(u"link.m3u"_s)));
        // A name QDir cannot remove: the test removes it by its bytes.
        const QString latin1Path = in(pathFromBytes("caf\xe9.m3u"));
        // The scope guard unlinks the file by its bytes when the test ends, even if a check fails
        // early.
        const auto removeLatin1 =
            qScopeGuard([&latin1Path] { ::unlink(pathToBytes(latin1Path).constData()); });
        QFile latin1;
        QVERIFY(openPathFile(latin1, latin1Path, QIODevice::WriteOnly));
        QCOMPARE(latin1.write("old"), 3);
        latin1.close();
        auto dialog = openAt(root_);
        if (inventory)
            clickInventoryBox(dialog.get());
        control<QLineEdit>(dialog.get(), "Text1")->setText(target);

        QVERIFY(pressFlatButton(dialog.get(), "Label2", "Command1"));
        // With no question the save must go through, close the dialog and leave a regular file at
        // the target.
        if (asked.isEmpty()) {
            QVERIFY(host_.questions.isEmpty());
            QVERIFY(!dialog->isVisible());
            QVERIFY(QFileInfo(target).isFile());
        } else {
            QCOMPARE(host_.questions, QStringList{u"Save Playlist|\""_s + asked +
                                                  u"\" already exists.  Replace it?"_s});
            QVERIFY(dialog->isVisible());
        }
        // Declined, or not asked: the files that were there are untouched.
        QCOMPARE(readFile(in(u"old.m3u"_s)), QByteArray("old"));
        // isSymLink shows the refusal did not replace the link with a copy.
        QVERIFY(QFileInfo(in(u"link.m3u"_s)).isSymLink());
        QVERIFY(host_.messages.isEmpty());
    }

    // 0 presses Cancel, 1 sends Escape to the name box and 2 closes the window.
    void cancelEscapeAndCloseBoxWriteNothing_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelEscapeAndCloseBoxWriteNothing() {
        QFETCH(int, way);
        auto dialog = openAt(root_);
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        if (way == 0)
            QVERIFY(pressFlatButton(dialog.get(), "Label3", "Command2"));
        else if (way == 1)
            QTest::keyClick(control(dialog.get(), "Text1"), Qt::Key_Escape);
        else
            QVERIFY(dialog->close());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        // Every way out ends with Rejected, runs only the second callback and writes no file.
        QCOMPARE(setTops_, 1);
        QCOMPARE(dir1Changes_, 0);
        QCOMPARE(QDir(root_).entryList(QDir::Files), QStringList{});
    }

    void drivesThatCannotBeReadAreRefused() {
        const QString good = in(u"good"_s);
        QVERIFY(QDir(root_).mkdir(u"good"_s));
        QVERIFY(QDir(root_).mkdir(u"start"_s));
        auto dialog = openAt(in(u"start"_s));
        const QString offered = dialog->nameBoxText();
        auto* drive1 = control<DriveList>(dialog.get(), "Drive1");
        // The third root, "gone", is never created, so choosing it has to fail.
        drive1->setRoots({root_, good, in(u"gone"_s)});
        // Puts the drive list on root_, the root that contains "start", so the first Down moves to
        // "good".
        drive1->setDriveFor(in(u"start"_s));
        auto* dir1 = control<FolderTree>(dialog.get(), "Dir1");

        // Choosing a readable root moves both the folder tree and the file list to it without any
        // message.
        QTest::keyClick(drive1, Qt::Key_Down);
        QCOMPARE(dir1->path(), good);
        QCOMPARE(control<FileList>(dialog.get(), "File1")->folder(), good);
        QVERIFY(host_.messages.isEmpty());

        // Choosing the missing root gives one message and leaves the drive, the folder, the name
        // box and the dialog as they were.
        QTest::keyClick(drive1, Qt::Key_Down);
        QCOMPARE(host_.messages, QStringList{u"Oops!|Drive not available."_s});
        QCOMPARE(dir1->path(), good);
        QCOMPARE(drive1->currentRoot(), good);
        QCOMPARE(dialog->nameBoxText(), offered);
        QVERIFY(dialog->isVisible());
    }

    // Hovering Label2 or Label3 shows its hidden button. Hovering a frame, the name box or the
    // dialog's own background hides both.
    void hoverRules() {
        auto dialog = openAt(root_);
        auto* okay = control(dialog.get(), "Command1");
        auto* cancel = control(dialog.get(), "Command2");
        // Shows both buttons before each step, so every step starts with both visible.
        const auto showBoth = [&] {
            QVERIFY(hoverOver(control(dialog.get(), "Label2")));
            QVERIFY(okay->isVisible());
            QVERIFY(hoverOver(control(dialog.get(), "Label3")));
            QVERIFY(cancel->isVisible());
            QVERIFY(okay->isVisible()); // a second label does not hide the first button
        };
        QVERIFY(okay->isHidden() && cancel->isHidden());

        // Each of these hides both buttons.
        const QList<std::pair<const char*, QPoint>> hiders = {
            {"Frame1", QPoint(3, 3)}, {"Frame2", QPoint(3, 3)}, {"Frame3", QPoint(3, 3)},
            {"Frame4", QPoint(3, 3)}, {"Text1", QPoint(10, 5)},
        };
        // Each hider is hovered at a point inside it, and both buttons must then be hidden again.
        for (const auto& [name, at] : hiders) {
            showBoth();
            QVERIFY(hoverOver(control(dialog.get(), name), at));
            QVERIFY2(okay->isHidden() && cancel->isHidden(), name);
        }
        showBoth();
        // A point just inside the dialog's bottom-right corner hovers the dialog itself and hides
        // both buttons too.
        QVERIFY(hoverOver(dialog.get(), QPoint(dialog->width() - 2, dialog->height() - 2)));
        QVERIFY(okay->isHidden() && cancel->isHidden());

        // The lists and the check box have no rule.
        showBoth();
        // Hovering the lists and the check box leaves both buttons shown.
        QVERIFY(hoverOver(control(dialog.get(), "File1")));
        QVERIFY(hoverOver(control(dialog.get(), "Dir1")));
        QVERIFY(hoverOver(control(dialog.get(), "Check1")));
        QVERIFY(okay->isVisible() && cancel->isVisible());
    }

    // Runs the full path: the main window's flat button opens the dialog, Okay saves, and the main
    // window relists its folder.
    void saveButtonOpensTheDialogAtTheMainWindowsFolder() {
        touch(in(u"song.mp3"_s), songBytes(300));
        // The settings turn off restoring the old list and set the last folder, so the window
        // starts in the test folder with an empty playlist.
        writeFile(in(u"tumblemix2.ini"_s),
                  SettingsFileBuilder().set(&Settings::RememberOldList, 0).lastPath(root_).text());
        MainWindow window;
        window.setMessageSink(
            [this](const QString& text, const QString& title) { host_.showMessage(text, title); });
        window.load([] {});
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.state().playlist.append(PlaylistRow{.path = in(u"song.mp3"_s)});
        // The file is checked as absent now, so finding it after the save shows the main window
        // listed its folder again.
        QVERIFY(!window.state().selector.files.contains(u"playlist.m3u"_s));

        QString offered;
        // The handler runs once the modal dialog appears. It checks the dialog's name, reads the
        // offered name and presses the real Okay button.
        whenModal([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), u"Form5"_s);
            offered = control<QLineEdit>(dialog, "Text1")->text();
            control<QPushButton>(dialog, "Command1")->click(); // Okay
        });
        QVERIFY(pressFlatButton(&window, "Label22", "Command25"));
        QCOMPARE(offered, in(u"playlist.m3u"_s));
        // The single row is written as its encoded path followed by CRLF.
        QCOMPARE(readFile(in(u"playlist.m3u"_s)), QFile::encodeName(in(u"song.mp3"_s)) + "\r\n");
        // The main window listed its folder again and shows the new playlist.
        QVERIFY(window.state().selector.files.contains(u"playlist.m3u"_s));
        QVERIFY(window.isVisible());
        QVERIFY(host_.messages.isEmpty());
        window.close();
    }

    // The main window asks with a real message box, over the dialog.
    void theMainWindowAsksOverTheDialog() {
        touch(in(u"kept.m3u"_s), "old");
        // kept.m3u exists and is the only .m3u here, so it is the name offered, and Okay asks
        // before replacing it.
        writeFile(in(u"tumblemix2.ini"_s),
                  SettingsFileBuilder().set(&Settings::RememberOldList, 0).lastPath(root_).text());
        MainWindow window;
        window.setMessageSink(
            [this](const QString& text, const QString& title) { host_.showMessage(text, title); });
        window.load([] {});
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList seen; // "parent|title|text" of each box
        // Sets up a handler for the next modal window. Anything that is not a message box with the
        // wanted button is recorded as "not a question" and closed, so the test cannot hang on it.
        const auto answerNext = [&seen](QMessageBox::StandardButton button) {
            whenModal([&seen, button](QWidget* up) {
                auto* box = qobject_cast<QMessageBox*>(up);
                if (!box || !box->button(button)) {
                    seen.append(u"not a question: "_s + up->objectName());
                    up->close();
                    return;
                }
                seen.append(box->parentWidget()->objectName() + u'|' + box->windowTitle() + u'|' +
                            box->text());
                box->button(button)->click();
            });
        };
        // The flags start at the opposite of the expected values, so the checks below fail if the
        // dialog handler never ran.
        bool openAfterNo = false;
        bool openAfterYes = true;
        QByteArray keptAfterNo;
        // Okay inside this handler waits for the message box, so each answerNext must be set up
        // before its click. The checks in between see the state after No and before Yes.
        whenModal([&](QWidget* dialog) {
            answerNext(QMessageBox::No);
            control<QPushButton>(dialog, "Command1")->click(); // Okay
            openAfterNo = dialog->isVisible();
            keptAfterNo = readFile(in(u"kept.m3u"_s));
            answerNext(QMessageBox::Yes);
            control<QPushButton>(dialog, "Command1")->click();
            openAfterYes = dialog->isVisible();
        });
        QVERIFY(pressFlatButton(&window, "Label22", "Command25"));
        const QString question = u"Form5|Save Playlist|\"kept.m3u\" already exists.  Replace it?"_s;
        // Both questions have Form5, the dialog, as their parent, so the box was raised over the
        // dialog and not over the main window.
        QCOMPARE(seen, (QStringList{question, question}));
        QVERIFY(openAfterNo);
        QCOMPARE(keptAfterNo, QByteArray("old"));
        QVERIFY(!openAfterYes);
        QCOMPARE(readFile(in(u"kept.m3u"_s)), QByteArray()); // the empty playlist
        QVERIFY(host_.messages.isEmpty());
        window.close();
    }
};

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
