/*
 * Builds the Tumblemix Setup dialog: a locator for picking the player program, a player location
 * box, seven numbered option boxes plus a modern tags box, and Okay and Cancel set inside the
 * options frame. The constructor builds the locator, then the options and buttons, then the hover
 * rules. It starts the locator at the root folder and fills the location box from
 * settings_.EXENAME. The boxes are loaded from settings only when from is LoadFrom::Variables.
 * okay() writes the location, each OptionKeys box and ReadModernTags back into settings_ and
 * closes with Accepted; Cancel writes nothing.
 */
#include "ui/dialogs/SetupDialog.h"

#include "core/Host.h"
#include "core/fs/Paths.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "ui/look/FitCaption.h"
#include "ui/look/Look.h"
#include "ui/look/Twips.h"
#include "ui/widgets/CheckValue.h"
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

namespace {

// Gives one option box's object-name number, caption and left, top and width in twips; every box
// gets the same height of 255 where it is placed.
struct OptionBox {
    int number;
    const char16_t* caption;
    int left;
    int top;
    int width;
};

// Listed in the dialog's order: the left column top down, then the right.
constexpr int leftColumnWidth = 3735;
// The right column starts at 3960, so its boxes fit the 6615-wide dialog.
constexpr int rightColumnWidth = 2535;
// The row the modern tags box adds below the left column.
constexpr int ExtraRowHeight = 360;

// A box's slot comes from number, not from its position here: "Always on top." is the fifth entry
// but has number 6, so it is named Check6 and stored in checks_[5].
constexpr std::array<OptionBox, 7> optionBoxes = {{
    {3, u"Importing new playlist clears active playlist.", 120, 240, leftColumnWidth},
    {4, u"Hide paths from showing for untagged songs.", 120, 600, leftColumnWidth},
    {1, u"Automatically remember playlist for next session.", 120, 960, leftColumnWidth},
    {2, u"Automatically minimize window on Play/Tumblemix.", 120, 1320, leftColumnWidth},
    {6, u"Always on top.", 3960, 240, rightColumnWidth},
    {5, u"Save playlists using 8.3-format.", 3960, 600, rightColumnWidth},
    {7, u"Reduce Mp3 player to icon.", 3960, 960, rightColumnWidth},
}};

} // namespace

// The flags leave out the close-button hint, so the title bar shows no close box.
SetupDialog::SetupDialog(Settings& settings, Host& host, const LoadFrom from, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      settings_(settings), host_(host) {
    setObjectName(QStringLiteral("Form4"));
    giveDialogLook(this);
    setWindowTitle(QStringLiteral("Tumblemix Setup"));
    giveGreyBackground(this);
    // Grown by one row below the seven options for the modern tags box.
    setFixedSize(twipsSize(6615, 5115 + ExtraRowHeight));

    buildLocator();
    buildOptions();
    setUpHover();

    // The locator always starts at the root folder, not at the player's current location.
    locator_->start(QStringLiteral("/"));
    // The box's max length, set in buildLocator, applies here too, so a longer EXENAME shows cut
    // to LocationBoxMaxLength.
    playerPathBox_->setText(settings_.EXENAME);
    // Otherwise every box keeps Qt's default unchecked state.
    if (from == LoadFrom::Variables)
        setBoxesFromVariables();
}

void SetupDialog::buildLocator() {
    locatorFrame_ = makeGreyFrame(this, QStringLiteral("Frame3"),
                                  QStringLiteral("WinPlay3.Exe Locator"), 0, 0, 6615, 2535);
    // The executables filter lists only runnable files, so the player program can be picked.
    locator_ = new FileSelectorPanel({.driveName = QStringLiteral("Drive2"),
                                      .treeName = QStringLiteral("Dir2"),
                                      .fileListName = QStringLiteral("File1"),
                                      .drivePlace = QRect(120, 240, 3375, 315),
                                      .treePlace = QRect(120, 600, 3375, 1830),
                                      .fileListPlace = QRect(3600, 240, 2895, 2205),
                                      .filter = FileFilter::executables()},
                                     locatorFrame_);
    folderTree_ = locator_->folderTree();
    fileList_ = locator_->fileList();
    locator_->driveList()->setAccessibleName(QStringLiteral("Drive"));
    // On Linux a drop-down list is read by its current text; this says what it is.
    locator_->driveList()->setAccessibleDescription(QStringLiteral("Drive"));
    folderTree_->setAccessibleName(QStringLiteral("Folder"));
    fileList_->setAccessibleName(locatorFrame_->title());

    locationFrame_ = makeGreyFrame(this, QStringLiteral("Frame4"),
                                   QStringLiteral("Player Location"), 0, 2520, 6615, 615);
    playerPathBox_ = new QLineEdit(locationFrame_);
    playerPathBox_->setObjectName(QStringLiteral("Text1"));
    // QLineEdit cuts both typed and set text to this length.
    playerPathBox_->setMaxLength(LocationBoxMaxLength);
    playerPathBox_->setAccessibleName(locationFrame_->title());
    giveListLook(playerPathBox_);
    placeInTwips(playerPathBox_, 120, 240, 6375, 285);

    connect(locator_, &FileSelectorPanel::driveNotAvailable, this, [this] {
        host_.showMessage(QStringLiteral("Drive not available."), QStringLiteral("Oops!"));
    });
    connect(fileList_, &FileList::fileClicked, this, [this](const QString& name) {
        // The path is built from the folder tree's path plus the clicked name and replaces
        // whatever the box held.
        playerPathBox_->setText(folderFilePath(folderTree_->path(), name));
    });
}

void SetupDialog::buildOptions() {
    optionsFrame_ = makeGreyFrame(this, QStringLiteral("Frame1"), QStringLiteral("Options"), 0,
                                  3120, 6615, 1935 + ExtraRowHeight);
    for (const OptionBox& option : optionBoxes) {
        auto* box = new QCheckBox(QString::fromUtf16(option.caption), optionsFrame_);
        box->setObjectName(QStringLiteral("Check") + QString::number(option.number));
        placeInTwips(box, option.left, option.top, option.width, 255);
        checks_[static_cast<size_t>(option.number - 1)] = box;
    }
    modernTagsCheck_ =
        new QCheckBox(QStringLiteral("Read ID3v2 tags and exact play times."), optionsFrame_);
    modernTagsCheck_->setObjectName(QStringLiteral("Check8"));
    // Top 1680 is the last left-column row (1320) plus one 360-twip row, so it sits directly below
    // "Automatically minimize window".
    placeInTwips(modernTagsCheck_, 120, 1680, leftColumnWidth, 255);
    // All eight boxes, the modern tags box included, are fitted in one call.
    QList<QAbstractButton*> boxes(checks_.begin(), checks_.end());
    boxes.append(modernTagsCheck_);
    fitCaptions(boxes);

    // Nested in the options frame at top 1200, below the right column's last box at 960.
    buttonsFrame_ =
        makeGreyFrame(optionsFrame_, QStringLiteral("Frame2"), QString(), 4200, 1200, 2295, 615);
    okayButton_ =
        FlatButton::create(buttonsFrame_, QStringLiteral("Okay"), QStringLiteral("Command19"),
                           QStringLiteral("Label2"), 120, 240, 975, 255);
    cancelButton_ =
        FlatButton::create(buttonsFrame_, QStringLiteral("Cancel"), QStringLiteral("Command1"),
                           QStringLiteral("Label3"), 1200, 240, 975, 255);
    connect(okayButton_.button, &QPushButton::clicked, this, &SetupDialog::okay);
    connect(cancelButton_.button, &QPushButton::clicked, this, &SetupDialog::reject);

    // The tab order goes through the locator, then the location box, then the options in the
    // dialog's order, then the buttons.
    std::vector<TabStop> stops{locator_->driveList(), folderTree_, fileList_, playerPathBox_};
    for (const OptionBox& option : optionBoxes)
        stops.emplace_back(check(option.number));
    stops.emplace_back(modernTagsCheck_);
    stops.emplace_back(okayButton_);
    stops.emplace_back(cancelButton_);
    tm2::setTabOrder(stops);
    enterClicks(this, okayButton_.button);
}

// Only the options frame and the buttons frame hide the buttons again on hover.
void SetupDialog::setUpHover() {
    auto* hover = new HoverRules(this);
    hover->showsButton(okayButton_);
    hover->showsButton(cancelButton_);
    for (QWidget* area : {optionsFrame_, buttonsFrame_})
        hover->hidesButtons(area, {okayButton_, cancelButton_});
}

// n is 1-based like the object names: check(7) returns checks_[6], "Reduce Mp3 player to icon.".
QCheckBox* SetupDialog::check(int n) const {
    Q_ASSERT(n >= 1 && n <= 7);
    return checks_[static_cast<size_t>(n - 1)];
}

void SetupDialog::setBoxesFromVariables() {
    for (const SettingKey& option : OptionKeys)
        setCheckValue(check(option.box), settings_.*option.variable);
    // ReadModernTags is a plain bool, so it bypasses setCheckValue.
    modernTagsCheck_->setChecked(settings_.ReadModernTags);
}

void SetupDialog::setPlayerLocation(const QString& location) {
    playerPathBox_->setText(location);
}

QString SetupDialog::playerLocation() const {
    return playerPathBox_->text();
}

// Applies the same cut that setMaxLength gives the location box.
QString SetupDialog::locationBoxText(const QString& location) {
    return location.left(LocationBoxMaxLength);
}

void SetupDialog::okay() {
    // The location text is stored as it stands; nothing here checks that the file exists.
    settings_.EXENAME = playerPathBox_->text();
    for (const SettingKey& option : OptionKeys)
        settings_.*option.variable = checkValue(check(option.box));
    settings_.ReadModernTags = modernTagsCheck_->isChecked();
    // Closes through done(), the same path that reject takes.
    done(QDialog::Accepted);
}

// Hands the drives on to the locator panel's drive list.
void SetupDialog::setDrives(const Drives& drives) {
    locator_->setDrives(drives);
}

} // namespace tm2
