/*
 * Builds the Save Playlist dialog and writes the playlist when Okay is pressed. The constructor
 * builds the file selector, then the name box and inventory box, then the buttons, whose tab order
 * names widgets from both earlier steps, then the hover rules. Last it starts the selector at the
 * given folder and offers a target name. The file list and the inventory box only fill or steer
 * the name box: okay() saves to the name box text alone, asks before replacing a file, and stamps
 * the save with clock_(). A failed save or a "No" leaves the dialog open. accept and reject both
 * pass through done(), which runs setTop_.
 */
#include "ui/dialogs/SaveDialog.h"

#include "core/Host.h"
#include "core/fs/Paths.h"
#include "files/SaveTarget.h"
#include "ui/look/Look.h"
#include "ui/look/Twips.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FileSelectorPanel.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/HoverRules.h"
#include "ui/widgets/Keyboard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tm2 {

SaveDialog::SaveDialog(const AppState& state, Host& host, const QString& folder,
                       std::function<void()> dir1Change, std::function<void()> setTop,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state), host_(host), dir1Change_(std::move(dir1Change)), setTop_(std::move(setTop)) {
    setObjectName(QStringLiteral("Form5"));
    giveDialogLook(this);
    setWindowTitle(QStringLiteral("Save Playlist"));
    giveGreyBackground(this);
    setFixedSize(twipsSize(6390, 4020));

    buildFileSelector();
    buildSaveAs();
    buildButtons();
    setUpHover();

    // Everything starts at the main window's folder.
    selector_->start(folder);
    // Comes after start() so that fileList_ already holds the folder and names that offerTarget
    // reads. At first only the "m3u" ending is passed.
    offerTarget({QStringLiteral("m3u")});
}

void SaveDialog::buildFileSelector() {
    selectorFrame_ = makeGreyFrame(this, QStringLiteral("Frame4"), QStringLiteral("File selector"),
                                   0, 0, 6375, 2775);
    // The name box keeps its text when the folder changes.
    selector_ =
        new FileSelectorPanel({.driveName = QStringLiteral("Drive1"),
                               .treeName = QStringLiteral("Dir1"),
                               .fileListName = QStringLiteral("File1"),
                               .drivePlace = QRect(120, 240, 2775, 315),
                               .treePlace = QRect(120, 600, 2775, 2055),
                               .fileListPlace = QRect(3000, 240, 3255, 2400),
                               .filter = FileFilter::namePatterns(savePattern(SaveKind::Playlist))},
                              selectorFrame_);
    fileList_ = selector_->fileList();
    selector_->driveList()->setAccessibleName(QStringLiteral("Drive"));
    // On Linux a drop-down list is read by its current text; this says what it is.
    selector_->driveList()->setAccessibleDescription(QStringLiteral("Drive"));
    selector_->folderTree()->setAccessibleName(QStringLiteral("Folder"));
    fileList_->setAccessibleName(selectorFrame_->title());
    // The failure is only reported; the dialog stays as it is.
    connect(selector_, &FileSelectorPanel::driveNotAvailable, this, [this] {
        host_.showMessage(QStringLiteral("Drive not available."), QStringLiteral("Oops!"));
    });
    // A click puts the folder plus file name into the name box. okay() saves to the name box, not
    // to the list selection.
    connect(fileList_, &FileList::fileClicked, this, [this](const QString& name) {
        saveNameBox_->setText(folderFilePath(fileList_->folder(), name));
    });
}

void SaveDialog::buildSaveAs() {
    saveAsFrame_ = makeGreyFrame(this, QStringLiteral("Frame3"), QStringLiteral("Save as"), 0, 2760,
                                 6375, 615);
    saveNameBox_ = new QLineEdit(saveAsFrame_);
    saveNameBox_->setObjectName(QStringLiteral("Text1"));
    saveNameBox_->setAccessibleName(saveAsFrame_->title());
    giveListLook(saveNameBox_);
    placeInTwips(saveNameBox_, 120, 240, 6135, 285);

    inventoryFrame_ = makeGreyFrame(this, QStringLiteral("Frame2"), QString(), 0, 3360, 2775, 615);
    inventoryBox_ = new QCheckBox(QStringLiteral("Save as Inventory"), inventoryFrame_);
    inventoryBox_->setObjectName(QStringLiteral("Check1"));
    // The caption stands on the left of the box.
    inventoryBox_->setLayoutDirection(Qt::RightToLeft);
    placeInTwips(inventoryBox_, 240, 240, 2295, 195);
    // clicked fires only on a user toggle, so setChecked elsewhere would not re-filter the list.
    connect(inventoryBox_, &QCheckBox::clicked, this, &SaveDialog::switchKind);
}

void SaveDialog::buildButtons() {
    buttonsFrame_ = makeGreyFrame(this, QStringLiteral("Frame1"), QString(), 2880, 3360, 3495, 615);
    okayButton_ =
        FlatButton::create(buttonsFrame_, QStringLiteral("Okay"), QStringLiteral("Command1"),
                           QStringLiteral("Label2"), 120, 240, 1575, 255);
    cancelButton_ =
        FlatButton::create(buttonsFrame_, QStringLiteral("Cancel"), QStringLiteral("Command2"),
                           QStringLiteral("Label3"), 1920, 240, 1455, 255);
    connect(okayButton_.button, &QPushButton::clicked, this, &SaveDialog::okay);
    connect(cancelButton_.button, &QPushButton::clicked, this, &SaveDialog::reject);

    // Has to run after buildSaveAs, since saveNameBox_ and inventoryBox_ must already exist.
    tm2::setTabOrder({selector_->driveList(), selector_->folderTree(), fileList_, saveNameBox_,
                      inventoryBox_, okayButton_, cancelButton_});
    // Enter anywhere in the dialog presses Okay.
    enterClicks(this, okayButton_.button);
}

void SaveDialog::setUpHover() {
    auto* hover = new HoverRules(this);
    // Hovering either button shows it; hovering any of the areas listed below hides both.
    hover->showsButton(okayButton_);
    hover->showsButton(cancelButton_);
    for (QWidget* area : std::initializer_list<QWidget*>{
             this, buttonsFrame_, inventoryFrame_, saveAsFrame_, selectorFrame_, saveNameBox_})
        hover->hidesButtons(area, {okayButton_, cancelButton_});
}

QString SaveDialog::nameBoxText() const {
    return saveNameBox_->text();
}

// Asks offerSaveTarget for a path in the listed folder for the current kind and puts it in the
// name box. A negative fileIndex means no listed file matched, so the list's current row is left
// alone.
void SaveDialog::offerTarget(const QStringList& endings) {
    const SaveKind kind = inventoryBox_->isChecked() ? SaveKind::Inventory : SaveKind::Playlist;
    const OfferedTarget offered =
        offerSaveTarget(fileList_->folder(), fileList_->fileNames(), endings, kind);
    saveNameBox_->setText(offered.path);
    if (offered.fileIndex >= 0)
        fileList_->setCurrentRow(offered.fileIndex);
}

// Switches the list's filter to the pattern for the kind now ticked, sets the folder again, then
// offers a name with both "m3u" and "txt" endings.
void SaveDialog::switchKind() {
    const SaveKind kind = inventoryBox_->isChecked() ? SaveKind::Inventory : SaveKind::Playlist;
    fileList_->setFilter(FileFilter::namePatterns(savePattern(kind)));
    fileList_->setFolder(fileList_->folder());
    offerTarget({QStringLiteral("m3u"), QStringLiteral("txt")});
}

void SaveDialog::okay() {
    const SaveKind kind = inventoryBox_->isChecked() ? SaveKind::Inventory : SaveKind::Playlist;
    const QString target = saveNameBox_->text();
    // The offered name is often a playlist that is already there: one click
    // on Okay must not replace it unasked. "No" leaves the dialog as it is.
    if (saveWouldReplace(target) && !host_.askYesNo(replaceQuestion(target), windowTitle()))
        return;
    // The clock is read only here, at the moment of saving. A failed save shows a message and
    // returns without closing.
    if (!savePlaylistAs(target, state_, kind, clock_())) {
        host_.showMessage(QStringLiteral("The playlist could not be stored as specified."),
                          QStringLiteral("Uh-oh..."));
        return;
    }
    // Only a playlist save lists the main window's folder again; an inventory save does not.
    if (kind == SaveKind::Playlist)
        dir1Change_();
    accept();
}

// Runs for accept and reject alike, so the main window's order is restored on every close.
void SaveDialog::done(int result) {
    QDialog::done(result);
    setTop_();
}

// Hands the drives on to the selector panel's drive list.
void SaveDialog::setDrives(const Drives& drives) {
    selector_->setDrives(drives);
}

} // namespace tm2
