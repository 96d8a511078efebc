/*
 * Builds the Display Options dialog: a frame of six tag-piece check boxes and a frame of three
 * flat buttons, all placed in twips. The constructor builds the boxes, then the buttons, then the
 * hover rules, and loads the boxes from settings_ last, because loading goes through check(),
 * which needs checks_ filled. Okay and Apply copy the boxes into settings_ through the member
 * pointers in DisplaySwitchKeys and call refreshList2_. ApplyHit records that Apply already
 * rebuilt; any box click clears it, and so does done(). accept and reject both pass through
 * done(), so setTop_ runs on every close.
 */
#include "ui/dialogs/DisplayOptionsDialog.h"

#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "ui/look/FitCaption.h"
#include "ui/look/Look.h"
#include "ui/look/Twips.h"
#include "ui/widgets/CheckValue.h"
#include "ui/widgets/HoverRules.h"
#include "ui/widgets/Keyboard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tm2 {

namespace {

// Gives one box's object-name number, caption and left, top and width in twips; every box gets the
// same height of 255 where it is placed.
struct PieceBox {
    int number;
    const char16_t* caption;
    int left;
    int top;
    int width;
};

// Listed in the Tab order, top row then bottom row. A box's slot comes from number, not from its
// position here: "Artist" is the fourth entry but has number 2, so it is named Check2 and stored
// in checks_[1].
constexpr std::array<PieceBox, 6> pieceBoxes = {{
    {1, u"Song Title", 120, 240, 1200},
    {4, u"Year", 1320, 240, 1320},
    {5, u"Genre", 2640, 240, 960},
    {2, u"Artist", 120, 600, 1200},
    {3, u"Album Title", 1320, 600, 1320},
    {6, u"Time", 2640, 600, 960},
}};

// Makes a grey group box with no title, placed in twips; the parent owns it through Qt's object
// tree.
QGroupBox* makeFrame(QWidget* parent, const QString& name, int left, int top, int width,
                     int height) {
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    giveGreyBackground(frame);
    placeInTwips(frame, left, top, width, height);
    return frame;
}

} // namespace

DisplayOptionsDialog::DisplayOptionsDialog(Settings& settings, std::function<void()> refreshList2,
                                           std::function<void()> setTop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings), refreshList2_(std::move(refreshList2)), setTop_(std::move(setTop)) {
    setObjectName(QStringLiteral("Form3"));
    giveDialogLook(this);
    setWindowTitle(QStringLiteral("Display Options"));
    giveGreyBackground(this);
    setFixedSize(twipsSize(3630, 1755));

    buildBoxes();
    buildButtons();
    setUpHover();
    setBoxesFromVariables();
}

void DisplayOptionsDialog::buildBoxes() {
    boxesFrame_ = makeFrame(this, QStringLiteral("Frame1"), 0, 0, 3615, 1095);
    for (const PieceBox& piece : pieceBoxes) {
        auto* box = new QCheckBox(QString::fromUtf16(piece.caption), boxesFrame_);
        box->setObjectName(QStringLiteral("Check") + QString::number(piece.number));
        placeInTwips(box, piece.left, piece.top, piece.width, 255);
        // After any click the boxes may differ from what Apply stored, so clearing ApplyHit makes
        // Okay rebuild again.
        connect(box, &QCheckBox::clicked, this, [this] { ApplyHit = 0; });
        checks_[static_cast<size_t>(piece.number - 1)] = box;
    }
    // Runs once every box exists, so the captions are fitted together.
    fitCaptions(QList<QAbstractButton*>(checks_.begin(), checks_.end()));
    // The title is always shown.
    checks_[0]->setChecked(true);
    // Disabled so it cannot be unticked.
    checks_[0]->setEnabled(false);
}

void DisplayOptionsDialog::buildButtons() {
    buttonsFrame_ = makeFrame(this, QStringLiteral("Frame2"), 0, 1080, 3615, 615);
    okayButton_ =
        FlatButton::create(buttonsFrame_, QStringLiteral("Okay"), QStringLiteral("Command1"),
                           QStringLiteral("Label1"), 120, 240, 975, 255);
    applyButton_ =
        FlatButton::create(buttonsFrame_, QStringLiteral("Apply"), QStringLiteral("Command3"),
                           QStringLiteral("Label2"), 1320, 240, 975, 255);
    cancelButton_ =
        FlatButton::create(buttonsFrame_, QStringLiteral("Cancel"), QStringLiteral("Command2"),
                           QStringLiteral("Label3"), 2520, 240, 975, 255);
    connect(okayButton_.button, &QPushButton::clicked, this, &DisplayOptionsDialog::okay);
    connect(applyButton_.button, &QPushButton::clicked, this, &DisplayOptionsDialog::apply);
    // Cancel stores nothing; reject ends in done() like Okay does.
    connect(cancelButton_.button, &QPushButton::clicked, this, &DisplayOptionsDialog::reject);

    // The boxes row by row, as they stand, then the buttons.
    std::vector<TabStop> stops;
    // Room for all six boxes and the three buttons.
    stops.reserve(pieceBoxes.size() + 3);
    for (const PieceBox& piece : pieceBoxes)
        stops.emplace_back(check(piece.number));
    for (const FlatButton& flat : {okayButton_, applyButton_, cancelButton_})
        stops.emplace_back(flat);
    tm2::setTabOrder(stops);
    // Enter anywhere in the dialog presses Okay.
    enterClicks(this, okayButton_.button);
}

// Hovering a flat button's label hides the label and shows the real button. Hovering the dialog
// body or the boxes frame brings every label back. Each lambda holds its own copy of the
// FlatButton values and uses the widget pointers inside them.
void DisplayOptionsDialog::setUpHover() {
    auto* hover = new HoverRules(this);
    const std::array<FlatButton, 3> flats = {okayButton_, applyButton_, cancelButton_};
    for (const FlatButton& flat : flats) {
        hover->onHover(flat.label, [flat] {
            flat.label->hide();
            flat.showButton();
        });
    }
    const auto showAllLabels = [flats] {
        for (const FlatButton& flat : flats) {
            flat.label->show();
            flat.hideButton();
        }
    };
    hover->onHover(this, showAllLabels);
    hover->onHover(boxesFrame_, showAllLabels);
}

QCheckBox* DisplayOptionsDialog::check(int n) const {
    // n is 1-based like the object names: check(6) returns checks_[5], "Time".
    Q_ASSERT(n >= 1 && n <= 6);
    return checks_[static_cast<size_t>(n - 1)];
}

// Each key names both its box number and its Settings member; setCheckValue receives the raw
// setting value.
void DisplayOptionsDialog::setBoxesFromVariables() {
    for (const SettingKey& piece : DisplaySwitchKeys)
        setCheckValue(check(piece.box), settings_.*piece.variable);
}

void DisplayOptionsDialog::setBoxes(const DisplayBoxes& boxes) {
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i)
        setCheckValue(check(DisplaySwitchKeys[i].box), boxes[i]);
}

// boxes[i] is filled from the box of key i, the same order setBoxes reads.
DisplayBoxes DisplayOptionsDialog::boxes() const {
    DisplayBoxes boxes{};
    for (size_t i = 0; i < DisplaySwitchKeys.size(); ++i)
        boxes[i] = checkValue(check(DisplaySwitchKeys[i].box));
    return boxes;
}

DisplaySwitches DisplayOptionsDialog::switches() const {
    return displaySwitchesOf(boxes());
}

// Writes each box's checkValue into its setting; it is called by both apply() and okay().
void DisplayOptionsDialog::storeBoxes() {
    for (const SettingKey& piece : DisplaySwitchKeys)
        settings_.*piece.variable = checkValue(check(piece.box));
}

// ApplyHit is set only after the rebuild, so a later Okay with no box clicked in between skips a
// second, identical rebuild.
void DisplayOptionsDialog::apply() {
    storeBoxes();
    refreshList2_();
    ApplyHit = 1;
}

// Always stores the boxes, but rebuilds only when ApplyHit is 0, i.e. when Apply has not already
// rebuilt with these values.
void DisplayOptionsDialog::okay() {
    storeBoxes();
    if (ApplyHit == 0)
        refreshList2_();
    accept();
}

// setTop_ runs after QDialog::done has closed the dialog. Clearing ApplyHit keeps a later opening
// of this same object from skipping its rebuild.
void DisplayOptionsDialog::done(int result) {
    QDialog::done(result);
    setTop_();
    ApplyHit = 0;
}

} // namespace tm2
