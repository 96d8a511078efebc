/*
 * Checks the setup dialog against a Settings value it edits in place. Each test builds the dialog
 * either from the settings' seven option fields and EXENAME (LoadFrom::Variables) or with its
 * boxes cleared (LoadFrom::NoValuesYet). It then drives the dialog through the support helpers and
 * reads back both the Settings fields and the messages the RecordingHost caught. Okay writes the
 * typed location and the boxes back into Settings; Cancel and Escape leave them as they were.
 */
#include "support/DialogDriving.h"

#include "core/settings/Settings.h"
#include "support/Fixtures.h"
#include "ui/dialogs/SetupDialog.h"
#include "ui/widgets/CheckValue.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FolderTree.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

using namespace tm2;
using namespace tm2::test;

namespace {

using Options = std::array<double, 7>; // RememberOldList .. PlayerIcon

// Reads the seven option fields in the same order as Check1 to Check7, so the result compares
// element by element with boxValues. Values are doubles because a box holds a third state, 2 for
// grayed.
Options optionsOf(const Settings& s) {
    return {s.RememberOldList, s.AutoMinimize, s.AutoClear, s.HidePaths,
            s.DosLists,        s.AlwaysOnTop,  s.PlayerIcon};
}

// Box n, counted from 1, lands at index n - 1.
Options boxValues(const SetupDialog& dialog) {
    Options values{};
    for (int n = 1; n <= 7; ++n)
        values[static_cast<size_t>(n - 1)] = checkValue(dialog.check(n));
    return values;
}

// Neighbouring options differ, one is grayed, PlayerIcon is 0 against its default of 1, and
// EXENAME is not the default. A box read from the wrong field, or a field left untouched,
// therefore shows up in the comparisons.
Settings distinctSettings() {
    Settings s;
    s.EXENAME = QStringLiteral("/opt/winplay3/winplay3.exe");
    s.RememberOldList = 1;
    s.AutoMinimize = 0;
    s.AutoClear = 1;
    s.HidePaths = 2; // grayed
    s.DosLists = 0;
    s.AlwaysOnTop = 1;
    s.PlayerIcon = 0;
    return s;
}

// A failing QVERIFY here returns only from this helper, so the failure is recorded but the calling
// test carries on.
void showAndWait(QWidget& dialog) {
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

} // namespace

// QTest runs init before each private slot, so every test gets a fresh folder and host.
class TestSetupDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void boxesComeFromVariablesOrStartCleared();
    void okayStoresLocationUnchangedAndBoxes();
    void cancelStoresNothing();
    void noCloseBoxButEscapeCancels();
    void clickingAnExecutableSetsLocation();
    void drivesThatCannotBeReadAreRefused();
    void hoverRules();
    void modernTagsBoxBelowTheSeven();
    void modernTagsBoxLoadsAndStores();

private:
    // Held by pointer so init can replace it; destroying the old one removes that test's folder
    // and everything in it.
    std::unique_ptr<QTemporaryDir> temp_;
    QString root_;
    // Catches the messages the dialog shows, which tests compare as "caption|text".
    RecordingHost host_;
};

// cleanPath puts root_ in the same form as the paths the folder tree and file list report.
void TestSetupDialog::init() {
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    root_ = QDir::cleanPath(temp_->path());
    host_ = RecordingHost{};
    parkPointer();
}

void TestSetupDialog::boxesComeFromVariablesOrStartCleared() {
    Settings settings = distinctSettings();
    // From Variables, the boxes follow the seven fields, the location is EXENAME and the folder
    // tree starts at "/".
    const SetupDialog loaded(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    QCOMPARE(boxValues(loaded), optionsOf(settings));
    QCOMPARE(loaded.playerLocation(), settings.EXENAME);
    QCOMPARE(loaded.folderTree()->path(), QStringLiteral("/"));

    Settings startValues;
    // The default PlayerIcon is non-zero, so all-cleared boxes below show that NoValuesYet ignores
    // the values rather than copying them.
    QCOMPARE(startValues.PlayerIcon, 1.0);
    const SetupDialog early(startValues, host_, SetupDialog::LoadFrom::NoValuesYet, nullptr);
    QCOMPARE(boxValues(early), Options{});
    QCOMPARE(early.playerLocation(), QStringLiteral("/winplay3.exe"));
}

void TestSetupDialog::okayStoresLocationUnchangedAndBoxes() {
    Settings settings = distinctSettings();
    SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    showAndWait(dialog);
    QSignalSpy finished(&dialog, &QDialog::finished);

    // Leading and trailing spaces, a folder that does not exist and an upper-case extension: Okay
    // stores the text exactly as typed, neither trimmed nor checked.
    const QString typed = QStringLiteral(" /no such/folder/My Player.EXE ");
    auto* text1 = control<QLineEdit>(&dialog, "Text1");
    text1->clear();
    QTest::keyClicks(text1, typed);
    clickBox(dialog.check(1)); // 1 -> 0
    clickBox(dialog.check(4)); // grayed -> checked
    clickBox(dialog.check(7)); // 0 -> 1

    // Command19 is the Okay button, which hoverRules shows appearing over Label2.
    QVERIFY(pressFlatButton(&dialog, "Label2", "Command19"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(settings.EXENAME, typed);
    // Worked: 1,0,1,2,0,1,0 with boxes 1, 4 and 7 clicked becomes 0,0,1,1,0,1,1.
    QCOMPARE(optionsOf(settings), (Options{0, 0, 1, 1, 0, 1, 1}));
}

void TestSetupDialog::cancelStoresNothing() {
    Settings settings = distinctSettings();
    SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    showAndWait(dialog);
    QSignalSpy finished(&dialog, &QDialog::finished);

    // Every field is changed before Cancel, so any field stored by mistake differs from a fresh
    // distinctSettings.
    control<QLineEdit>(&dialog, "Text1")->setText(QStringLiteral("/elsewhere"));
    for (int n = 1; n <= 7; ++n)
        clickBox(dialog.check(n));

    // Command1 is the Cancel button, shown over Label3.
    QVERIFY(pressFlatButton(&dialog, "Label3", "Command1"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    const Settings unchanged = distinctSettings();
    QCOMPARE(settings.EXENAME, unchanged.EXENAME);
    QCOMPARE(optionsOf(settings), optionsOf(unchanged));
}

// The window has no close, minimise or maximise button. Escape pressed in the text field rejects
// the dialog and drops the text typed there.
void TestSetupDialog::noCloseBoxButEscapeCancels() {
    Settings settings;
    SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    showAndWait(dialog);
    QSignalSpy finished(&dialog, &QDialog::finished);
    control<QLineEdit>(&dialog, "Text1")->setText(QStringLiteral("/typed"));
    QTest::keyClick(control(&dialog, "Text1"), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QCOMPARE(settings.EXENAME, Settings{}.EXENAME);
}

// Only winplay3 has the owner-execute bit. The file list shows only that file, leaving out both
// readme.txt and the subfolder.
void TestSetupDialog::clickingAnExecutableSetsLocation() {
    const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
    for (const char* name : {"winplay3", "readme.txt"}) {
        QFile file(root_ + QLatin1Char('/') + QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Wrapping in QByteArray compares the text of name, not the pointer.
        QVERIFY(
            file.setPermissions(name == QByteArray("winplay3") ? plain | QFile::ExeOwner : plain));
    }
    QVERIFY(QDir(root_).mkdir(QStringLiteral("subfolder")));

    Settings settings;
    SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    showAndWait(dialog);
    QVERIFY(dialog.folderTree()->setPath(root_));
    auto* file1 = control<FileList>(&dialog, "File1");
    QCOMPARE(file1->fileNames(), QStringList{QStringLiteral("winplay3")});

    // Clicking the only row sets the location to the full path of that file.
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {},
                      file1->visualItemRect(file1->item(0)).center());
    QCOMPARE(dialog.playerLocation(), root_ + QStringLiteral("/winplay3"));
}

// The drive list holds three roots. The first Down moves to a readable one and the folder tree and
// file list follow it with no message. The second Down reaches a folder that was never created;
// the dialog shows "Drive not available." and keeps tree, list and drive at the previous root,
// without closing.
void TestSetupDialog::drivesThatCannotBeReadAreRefused() {
    const QString good = root_ + QStringLiteral("/good");
    const QString gone = root_ + QStringLiteral("/gone");
    QVERIFY(QDir(root_).mkdir(QStringLiteral("good")));
    QVERIFY(QDir(root_).mkdir(QStringLiteral("start")));

    Settings settings;
    SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    showAndWait(dialog);
    auto* drive2 = control<DriveList>(&dialog, "Drive2");
    drive2->setRoots({root_, good, gone});
    QVERIFY(dialog.folderTree()->setPath(root_ + QStringLiteral("/start")));
    // Once the tree points below root_, the drive list shows root_ as its current root.
    QCOMPARE(drive2->currentRoot(), root_);

    // The user steps down the list: first a drive that reads, then one that does not.
    QTest::keyClick(drive2, Qt::Key_Down);
    QCOMPARE(dialog.folderTree()->path(), good);
    QCOMPARE(control<FileList>(&dialog, "File1")->folder(), good);
    QVERIFY(host_.messages.isEmpty());

    QTest::keyClick(drive2, Qt::Key_Down);
    QCOMPARE(host_.messages, QStringList{QStringLiteral("Oops!|Drive not available.")});
    QCOMPARE(dialog.folderTree()->path(), good);
    QCOMPARE(drive2->currentRoot(), good);
    QVERIFY(dialog.isVisible());
}

// Both flat buttons start hidden, and hovering a label reveals its own button. Hovering Frame1
// away from its boxes, or the lower edge of Frame2, hides both. Frame4 changes nothing.
void TestSetupDialog::hoverRules() {
    Settings settings;
    SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    showAndWait(dialog);
    auto* okay = control(&dialog, "Command19");
    auto* cancel = control(&dialog, "Command1");
    QVERIFY(!okay->isVisible() && !cancel->isVisible());

    QVERIFY(hoverOver(control(&dialog, "Label2")));
    QVERIFY(okay->isVisible());
    QVERIFY(!cancel->isVisible());
    QVERIFY(hoverOver(control(&dialog, "Label3")));
    QVERIFY(cancel->isVisible());
    QVERIFY(okay->isVisible()); // a second label does not hide the first button

    // Over the options frame, outside its boxes.
    auto* frame1 = control(&dialog, "Frame1");
    // A quarter of the way across and near the bottom, a point that lies outside every box.
    QVERIFY(hoverOver(frame1, QPoint(frame1->width() / 4, frame1->height() - 4)));
    QVERIFY(!okay->isVisible() && !cancel->isVisible());

    QVERIFY(hoverOver(control(&dialog, "Label2")));
    QVERIFY(okay->isVisible());
    auto* frame2 = control(&dialog, "Frame2");
    QVERIFY(hoverOver(frame2, QPoint(frame2->width() / 2, frame2->height() - 3)));
    QVERIFY(!okay->isVisible() && !cancel->isVisible());

    // The other frames have no rule.
    QVERIFY(hoverOver(control(&dialog, "Label3")));
    // Frame4 has no rule, so Cancel stays visible after the hover.
    QVERIFY(hoverOver(control(&dialog, "Frame4"), QPoint(3, 3)));
    QVERIFY(cancel->isVisible());
}

// Check8 sits in Frame1 below each of the seven boxes. It lies wholly inside the frame, the frame
// lies inside the dialog, the box stays clear of Frame2, and it is wide enough for its whole
// caption.
void TestSetupDialog::modernTagsBoxBelowTheSeven() {
    Settings settings = distinctSettings();
    SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
    showAndWait(dialog);
    QCheckBox* box = dialog.modernTagsCheck();
    QCOMPARE(box->objectName(), QStringLiteral("Check8"));
    QCOMPARE(box->text(), QStringLiteral("Read ID3v2 tags and exact play times."));
    QVERIFY(box->isVisible());
    auto* frame = control(&dialog, "Frame1");
    QCOMPARE(box->parentWidget(), frame);
    for (int n = 1; n <= 7; ++n)
        QVERIFY(box->geometry().top() >= dialog.check(n)->geometry().bottom());
    // Wholly inside the grown frame and dialog, clear of the buttons' frame.
    QVERIFY(frame->rect().contains(box->geometry()));
    QVERIFY(dialog.rect().contains(frame->geometry()));
    QVERIFY(!box->geometry().intersects(control(&dialog, "Frame2")->geometry()));
    QVERIFY(box->sizeHint().width() <= box->width());
}

void TestSetupDialog::modernTagsBoxLoadsAndStores() {
    Settings settings = distinctSettings();
    settings.ReadModernTags = true;
    // The dialogs here are temporaries that are never shown. Only LoadFrom::Variables copies
    // ReadModernTags into the box; NoValuesYet leaves it cleared even when the setting is true.
    QVERIFY(SetupDialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr)
                .modernTagsCheck()
                ->isChecked());
    QVERIFY(!SetupDialog(settings, host_, SetupDialog::LoadFrom::NoValuesYet, nullptr)
                 .modernTagsCheck()
                 ->isChecked());

    for (const bool okay : {false, true}) {
        // Reset on each turn so both Cancel and Okay start from an unticked setting; only Okay
        // turns it true.
        settings.ReadModernTags = false;
        SetupDialog dialog(settings, host_, SetupDialog::LoadFrom::Variables, nullptr);
        showAndWait(dialog);
        clickBox(dialog.modernTagsCheck());
        QVERIFY(dialog.modernTagsCheck()->isChecked());
        QVERIFY(okay ? pressFlatButton(&dialog, "Label2", "Command19")
                     : pressFlatButton(&dialog, "Label3", "Command1"));
        QCOMPARE(settings.ReadModernTags, okay);
        // The seven stay as they were.
        QCOMPARE(optionsOf(settings), optionsOf(distinctSettings()));
    }
}

QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
