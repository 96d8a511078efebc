/*
 * Builds a fixed-size dialog: a frame of five length-limited text boxes and a genre list with
 * captions, a read-only path box laid over the frame's top edge, and three flat buttons. fill()
 * loads one song's contents and records the comment and genre as filled. okay() compares against
 * those records to mark the unchanged fields, then calls WriteTag on the stored path; wipeTag()
 * calls WipeTag. Both then refresh the tables and accept. The done() override runs `unloaded_`
 * after the base close, and a shared note names the characters a box has left out.
 */
#include "ui/dialogs/TagEditorDialog.h"

#include "commands/TagEditorOpening.h"
#include "core/Host.h"
#include "mp3/Genres.h"
#include "mp3/TagWriter.h"
#include "ui/look/Look.h"
#include "ui/look/Twips.h"
#include "ui/widgets/HoverRules.h"
#include "ui/widgets/Keyboard.h"
#include "ui/widgets/LimitedTextBox.h"
#include "ui/widgets/PlainToolTip.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tm2 {

namespace {

// The limit handed to the title, artist, album and comment boxes; the year box gets YearLimit
// instead.
constexpr int TextLimit = 30;
constexpr int YearLimit = 4;

// A caption one row (255 twips) high; the alignment given is combined with vertical centring.
QLabel* makeCaption(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, Qt::Alignment alignment) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(alignment | Qt::AlignVCenter);
    placeInTwips(label, left, top, width, 255);
    return label;
}

// A text box with the list look, one row (285 twips) high, built with `limit` as its
// LimitedTextBox limit.
LimitedTextBox* makeBox(QWidget* parent, const QString& name, int limit, int left, int top,
                        int width) {
    auto* box = new LimitedTextBox(limit, parent);
    box->setObjectName(name);
    giveListLook(box);
    placeInTwips(box, left, top, width, 285);
    return box;
}

} // namespace

TagEditorDialog::TagEditorDialog(Host& host, std::function<void()> refreshTables,
                                 std::function<void()> unloaded, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      host_(host), refreshTables_(std::move(refreshTables)), unloaded_(std::move(unloaded)) {
    setObjectName(QStringLiteral("Form2"));
    giveDialogLook(this);
    setWindowTitle(QStringLiteral("Edit Tag Information"));
    giveGreyBackground(this);
    setFixedSize(twipsSize(4335, 2490));

    // The order matters: buildButtons puts the boxes into the Tab order, so they must exist first;
    // setUpHover captures the buttons it made; buildLeftOutNote puts the note in the frame and
    // connects the boxes.
    buildFrame();
    buildButtons();
    setUpHover();
    buildLeftOutNote();
}

void TagEditorDialog::buildFrame() {
    fileInfoFrame_ = new QGroupBox(QStringLiteral("File info"), this);
    fileInfoFrame_->setObjectName(QStringLiteral("Frame3"));
    giveGreyBackground(fileInfoFrame_);
    placeInTwips(fileInfoFrame_, 0, 0, 4335, 2055);

    const Qt::Alignment right = Qt::AlignRight;
    QLabel* title = makeCaption(fileInfoFrame_, QStringLiteral("Label1"), QStringLiteral("Title"),
                                240, 240, 495, right);
    QLabel* artist = makeCaption(fileInfoFrame_, QStringLiteral("Label2"), QStringLiteral("Artist"),
                                 240, 600, 495, right);
    QLabel* album = makeCaption(fileInfoFrame_, QStringLiteral("Label3"), QStringLiteral("Album"),
                                240, 960, 495, right);
    QLabel* year = makeCaption(fileInfoFrame_, QStringLiteral("Label4"), QStringLiteral("Year"),
                               240, 1320, 495, right);
    QLabel* genre = makeCaption(fileInfoFrame_, QStringLiteral("Label5"), QStringLiteral("Genre"),
                                1560, 1320, 615, right);
    QLabel* comment = makeCaption(fileInfoFrame_, QStringLiteral("Label6"),
                                  QStringLiteral("Comment"), 120, 1680, 735, Qt::AlignLeft);

    titleBox_ = makeBox(fileInfoFrame_, QStringLiteral("Text1"), TextLimit, 840, 240, 3375);
    artistBox_ = makeBox(fileInfoFrame_, QStringLiteral("Text2"), TextLimit, 840, 600, 3375);
    albumBox_ = makeBox(fileInfoFrame_, QStringLiteral("Text3"), TextLimit, 840, 960, 3375);
    yearBox_ = makeBox(fileInfoFrame_, QStringLiteral("Text4"), YearLimit, 840, 1320, 615);
    commentBox_ = makeBox(fileInfoFrame_, QStringLiteral("Text6"), TextLimit, 840, 1680, 3375);

    genreList_ = new QComboBox(fileInfoFrame_);
    genreList_->setObjectName(QStringLiteral("Combo1"));
    genreList_->setEditable(false);
    // The list holds GenreChoices(), and entry 0 stays selected until fill() picks the song's
    // genre.
    genreList_->addItems(GenreChoices());
    genreList_->setCurrentIndex(0);
    giveListLook(genreList_);
    placeInTwips(genreList_, 2280, 1320, 1935, 315);

    // Each box is named by its caption, for screen readers too.
    title->setBuddy(titleBox_);
    artist->setBuddy(artistBox_);
    album->setBuddy(albumBox_);
    year->setBuddy(yearBox_);
    genre->setBuddy(genreList_);
    comment->setBuddy(commentBox_);

    // The path lies on the dialog, over the frame's top edge.
    // Read-only rather than disabled, so that the path can be selected and
    // has a tooltip; it keeps the greyed look and stays out of the Tab
    // order of the boxes.
    pathBox_ = new QLineEdit(this);
    pathBox_->setObjectName(QStringLiteral("Text5"));
    pathBox_->setReadOnly(true);
    pathBox_->setFocusPolicy(Qt::ClickFocus);
    QPalette greyed = pathBox_->palette();
    // Copying the Disabled colours into the Active and Inactive groups for Base and Text gives the
    // enabled box the greyed look in either window state.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text}) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            greyed.setColor(group, role, greyed.color(QPalette::Disabled, role));
    }
    pathBox_->setPalette(greyed);
    pathBox_->setAccessibleName(QStringLiteral("Path"));
    placeInTwips(pathBox_, 1800, 0, 1815, 285);
    // Keeps the path box stacked above the frame it overlaps.
    pathBox_->raise();
}

void TagEditorDialog::buildButtons() {
    wipeButton_ = FlatButton::create(this, QStringLiteral("Wipe Tag"), QStringLiteral("Command3"),
                                     QStringLiteral("Label9"), 0, 2160, 1215, 255);
    okayButton_ = FlatButton::create(this, QStringLiteral("Okay"), QStringLiteral("Command1"),
                                     QStringLiteral("Label7"), 1560, 2160, 1215, 255);
    cancelButton_ = FlatButton::create(this, QStringLiteral("Cancel"), QStringLiteral("Command2"),
                                       QStringLiteral("Label8"), 3120, 2160, 1215, 255);
    connect(okayButton_.button, &QPushButton::clicked, this, &TagEditorDialog::okay);
    connect(wipeButton_.button, &QPushButton::clicked, this, &TagEditorDialog::wipeTag);
    // Cancel goes through reject(), which ends in done() and so in `unloaded_` too.
    connect(cancelButton_.button, &QPushButton::clicked, this, &TagEditorDialog::reject);

    // Qualified, because inside a member an unqualified name would find QWidget::setTabOrder
    // first.
    tm2::setTabOrder({titleBox_, artistBox_, albumBox_, yearBox_, genreList_, commentBox_,
                      wipeButton_, okayButton_, cancelButton_});
    // Enter clicks Okay, so it runs okay().
    enterClicks(this, okayButton_.button);
}

void TagEditorDialog::setUpHover() {
    auto* hover = new HoverRules(this);
    // Copies of the button handles, captured by value, so each lambda holds its own.
    const FlatButton okay = okayButton_;
    const FlatButton cancel = cancelButton_;
    const FlatButton wipe = wipeButton_;
    // Over a button's caption label, that button shows and the label hides.
    hover->onHover(okay.label, [okay] {
        okay.showButton();
        okay.label->hide();
    });
    hover->onHover(cancel.label, [cancel] {
        cancel.showButton();
        cancel.label->hide();
    });
    // Over Wipe's label, the Wipe button shows and the Okay and Cancel buttons hide.
    hover->onHover(wipe.label, [okay, cancel, wipe] {
        wipe.showButton();
        okay.hideButton();
        cancel.hideButton();
    });
    // Over the frame, all three labels show and the Okay and Cancel buttons hide.
    hover->onHover(fileInfoFrame_, [okay, cancel, wipe] {
        for (const FlatButton& flat : {okay, cancel, wipe})
            flat.label->show();
        okay.hideButton();
        cancel.hideButton();
    });
    // Over the dialog itself, the Okay and Cancel labels show and all three buttons hide.
    hover->onHover(this, [okay, cancel, wipe] {
        okay.label->show();
        cancel.label->show();
        for (const FlatButton& flat : {okay, cancel, wipe})
            flat.hideButton();
    });
}

void TagEditorDialog::buildLeftOutNote() {
    leftOutNote_ = new QLabel(fileInfoFrame_);
    leftOutNote_->setObjectName(QStringLiteral("LeftOutNote"));
    leftOutNote_->setTextFormat(Qt::PlainText);
    leftOutNote_->setFrameStyle(QFrame::Box | QFrame::Plain);
    leftOutNote_->setMargin(1);
    giveNoteLook(leftOutNote_);
    // Clicks go through to whatever the note lies on.
    leftOutNote_->setAttribute(Qt::WA_TransparentForMouseEvents);
    leftOutNote_->hide();
    // Only the five text boxes report left-out characters; the genre list has no such signal.
    for (LimitedTextBox* box : {titleBox_, artistBox_, albumBox_, yearBox_, commentBox_}) {
        // The box is captured so that the note is placed beside the box that reported.
        connect(box, &LimitedTextBox::leftOut, this,
                [this, box](const QString& characters) { showLeftOut(box, characters); });
    }
}

void TagEditorDialog::showLeftOut(LimitedTextBox* box, const QString& characters) {
    // An empty report means the box's latest change left nothing out.
    if (characters.isEmpty()) {
        leftOutNote_->hide();
        return;
    }
    leftOutNote_->setText(QStringLiteral("A tag cannot hold: ") + characters);
    // Sized to the new text before the placement below reads its width and height.
    leftOutNote_->adjustSize();
    // Just under the box, over the gap to the next row; under the last
    // row it would cover the buttons, so there it goes just above.
    const QRect place = box->geometry();
    const int below = place.bottom() + 1;
    // Example: a box at top 100 with bottom 118 gives below = 119. A note 18 high needs 137; in a
    // frame 130 high it does not fit, so top = 100 − 18 = 82.
    const bool fitsBelow = below + leftOutNote_->height() <= fileInfoFrame_->height();
    const int top = fitsBelow ? below : place.top() - leftOutNote_->height();
    // Keeps the note's right edge 2 pixels inside the frame; the max() in the next line keeps a
    // note wider than the frame from going past the left edge.
    const int left = std::min(place.left(), fileInfoFrame_->width() - leftOutNote_->width() - 2);
    leftOutNote_->move(std::max(0, left), top);
    leftOutNote_->show();
    // Raised so the note is drawn over the boxes and captions it covers.
    leftOutNote_->raise();
}

void TagEditorDialog::fill(const TagEditorContents& contents) {
    // Kept apart from the path box, whose text is only shown.
    path_ = contents.path;
    pathBox_->setText(contents.path);
    // The end of a long path names the song; the tooltip has all of it.
    pathBox_->setCursorPosition(int(contents.path.size()));
    pathBox_->setToolTip(plainToolTip(contents.path));
    titleBox_->setText(contents.texts.title);
    artistBox_->setText(contents.texts.artist);
    albumBox_->setText(contents.texts.album);
    yearBox_->setText(contents.texts.year);
    commentBox_->setText(contents.texts.comment);
    // The song's genre index selects its entry in the list.
    genreList_->setCurrentIndex(contents.genre);
    // Read back from the boxes rather than taken from `contents`, so okay() compares like with
    // like: what each box holds after setText.
    filledComment_ = commentBox_->text();
    filledGenre_ = genreList_->currentIndex();
    // A note left from an earlier song would not belong to these texts.
    leftOutNote_->hide();
}

void TagEditorDialog::okay() {
    const TagTexts texts{titleBox_->text(), artistBox_->text(), albumBox_->text(), yearBox_->text(),
                         commentBox_->text()};
    // Each flag is true when the box still holds what fill() put there.
    const UnchangedFields unchanged{.genre = genreList_->currentIndex() == filledGenre_,
                                    .comment = commentBox_->text() == filledComment_};
    WriteTag(path_, texts, genreList_->currentIndex(), host_, unchanged);
    // Write, then refresh, then close: accept() runs done() and so `unloaded_` after the tables
    // are up to date.
    refreshTables_();
    accept();
}

void TagEditorDialog::wipeTag() {
    // Wiping ignores the boxes; only the stored path is used.
    WipeTag(path_, host_);
    refreshTables_();
    accept();
}

void TagEditorDialog::done(int result) {
    // The base runs first, so the dialog is already hidden and its result set when `unloaded_`
    // runs.
    QDialog::done(result);
    unloaded_();
}

} // namespace tm2
