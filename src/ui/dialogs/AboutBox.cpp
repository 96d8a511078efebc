/*
 * Builds the About dialog from a picture, a credits list and two caption labels, "Copy to
 * Clipboard" and "Cool!", that act as buttons. Each label has a frame of four hidden FrameLine
 * edges. The dialog's event filter shows a label's frame on focus, sinks it on a press and raises
 * it on release. HoverRules shows a frame under the pointer and hides both frames when the pointer
 * reaches the picture or the list. Every close runs through done, which then calls the setTop
 * callback.
 */
#include "ui/dialogs/AboutBox.h"

#include "ui/dialogs/AboutCredits.h"
#include "ui/look/Look.h"
#include "ui/look/SplashPicture.h"
#include "ui/look/Twips.h"
#include "ui/widgets/AccessibleRoles.h"
#include "ui/widgets/FlatButtonLabel.h"
#include "ui/widgets/FrameLine.h"
#include "ui/widgets/HoverRules.h"
#include "ui/widgets/WrappedRows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

namespace tm2 {

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Grey(0x80, 0x80, 0x80);

// One edge of a label's frame: its name and end points in twips.
struct Edge {
    int number;
    int x1;
    int y1;
    int x2;
    int y2;
};

// Top, left, bottom and right; the top and left are white at rest, the
// bottom and right grey.
constexpr std::array<Edge, 4> CoolEdges = {{
    {1, 4680, 2400, 3600, 2400},
    {2, 3600, 2640, 3600, 2400},
    {3, 4680, 2640, 3600, 2640},
    {4, 4680, 2400, 4680, 2640},
}};
// The copy label's frame spans x 2280 to 120 twips and the cool label's 4680 to 3600, both at y
// 2400 to 2640; each array lists top, left, bottom and right, so indices below 2 are the lit pair.
constexpr std::array<Edge, 4> CopyEdges = {{
    {5, 2280, 2400, 120, 2400},
    {6, 120, 2640, 120, 2400},
    {7, 2280, 2640, 120, 2640},
    {8, 2280, 2640, 2280, 2400},
}};

QLabel* makeCaptionLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    // Plain text, so a caption is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Transparent: the picture shows through around the caption.
    label->setAutoFillBackground(false);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    placeInTwips(label, left, top, width, height);
    return label;
}

} // namespace

AboutBox::AboutBox(std::function<void()> setTop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      setTop_(std::move(setTop)) {
    setObjectName(QStringLiteral("Form6"));
    giveDialogLook(this);
    setWindowTitle(QStringLiteral("About Tumblemix 2"));
    giveGreyBackground(this);
    setFixedSize(twipsSize(4860, 2715));

    // The picture is built first, so the list and labels, created later as its siblings, are drawn
    // above it.
    buildPicture();
    buildCredits();
    buildLabels();
    setUpHover();
}

void AboutBox::buildPicture() {
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture_->setLineWidth(1);
    picture_->setScaledContents(true);
    placeInTwips(picture_, 0, 0, 4935, 2775);
    picture_->setPixmap(aboutPicture(picture_->size()));
}

void AboutBox::buildCredits() {
    credits_ = new QListWidget(this);
    credits_->setObjectName(QStringLiteral("List1"));
    credits_->setSelectionMode(QAbstractItemView::SingleSelection);
    giveListLook(credits_);
    placeInTwips(credits_, 120, 120, 4575, 2205);
    // Some credits are wider than the list: they wrap, to be read whole.
    wrapRowsToWidth(credits_);
    credits_->addItems(aboutCredits());
}

void AboutBox::buildLabels() {
    copy_.label = makeCaptionLabel(this, QStringLiteral("Label2"),
                                   QStringLiteral("Copy to Clipboard"), 120, 2400, 2175, 255);
    cool_.label = makeCaptionLabel(this, QStringLiteral("Label1"), QStringLiteral("Cool!"), 3600,
                                   2400, 1095, 255);
    const auto makeEdges = [this](LabelFrame& frame, const std::array<Edge, 4>& edges) {
        for (size_t i = 0; i < edges.size(); ++i) {
            const Edge& edge = edges[i];
            // Edges 0 and 1, the top and left, start white; every edge starts hidden until hover
            // or focus shows it.
            frame.edges[i] = new FrameLine(this, QStringLiteral("Line%1").arg(edge.number), edge.x1,
                                           edge.y1, edge.x2, edge.y2, i < 2 ? White : Grey);
            frame.edges[i]->hide();
        }
        // The dialog filters each label's events itself, which is what eventFilter below relies
        // on.
        frame.label->installEventFilter(this);
    };
    makeEdges(cool_, CoolEdges);
    makeEdges(copy_, CopyEdges);

    // Tab reaches both labels after the list; the focus shows a label's frame.
    for (QLabel* label : {copy_.label, cool_.label})
        label->setFocusPolicy(Qt::TabFocus);
    // With TabFocus, the labels take focus only from Tab and not from a click, and Tab runs from
    // the list to the copy label to the cool label.
    setTabOrder(credits_, copy_.label);
    setTabOrder(copy_.label, cool_.label);
    markAsButton(copy_.label, [this] { copyToClipboard(); });
    markAsButton(cool_.label, [this] { accept(); });
}

void AboutBox::setUpHover() {
    auto* hover = new HoverRules(this);
    for (const LabelFrame* frame : {&cool_, &copy_}) {
        // The frame pointer points into this dialog's members, so it lives as long as the hover
        // rules the dialog owns; hovering shows the edges without recolouring them.
        hover->onHover(frame->label, [frame] {
            for (FrameLine* edge : frame->edges)
                edge->show();
        });
    }
    for (QWidget* area : std::initializer_list<QWidget*>{picture_, credits_})
        hover->onHover(area, [this] { hideFrames(); });
}

void AboutBox::raiseFrame(const LabelFrame& frame) {
    for (size_t i = 0; i < frame.edges.size(); ++i)
        frame.edges[i]->setColour(i < 2 ? White : Grey);
}

void AboutBox::sinkFrame(const LabelFrame& frame) {
    for (size_t i = 0; i < frame.edges.size(); ++i)
        frame.edges[i]->setColour(i < 2 ? Grey : White);
}

void AboutBox::hideFrames() {
    for (const LabelFrame* frame : {&cool_, &copy_}) {
        // Raising before hiding means a frame left sunk by a press shows raised the next time it
        // appears.
        raiseFrame(*frame);
        for (FrameLine* edge : frame->edges)
            edge->hide();
    }
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    const LabelFrame* frame = watched == cool_.label   ? &cool_
                              : watched == copy_.label ? &copy_
                                                       : nullptr;
    if (!frame)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        raiseFrame(*frame);
        for (FrameLine* edge : frame->edges)
            edge->show();
    } else if (event->type() == QEvent::FocusOut) {
        // Back to what the pointer shows: the frame stays under the pointer.
        if (!frame->label->underMouse() && frame->label->window()->focusWidget() != frame->label) {
            for (FrameLine* edge : frame->edges)
                edge->hide();
        }
    } else if (event->type() == QEvent::KeyPress && isPressKey(static_cast<QKeyEvent*>(event))) {
        if (frame == &cool_)
            accept();
        else
            copyToClipboard();
        // The key is consumed so the label does not handle it as well.
        return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        sinkFrame(*frame);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        raiseFrame(*frame);
        // A click is a left button let go over the label it went down on.
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton &&
            frame->label->rect().contains(release->position().toPoint())) {
            if (frame == &cool_)
                accept();
            else
                copyToClipboard();
        }
    }
    // Focus and mouse events still go on to the label after being handled here.
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // Enter that no control takes is "Cool!"; Escape is the dialog's own.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::copyToClipboard() {
    QString text;
    for (int row = 0; row < credits_->count(); ++row) {
        // The list allows one selected row, so at most one credit is copied; with none selected,
        // the clipboard is set to empty text.
        if (credits_->item(row)->isSelected())
            text += credits_->item(row)->text();
    }
    QGuiApplication::clipboard()->setText(text);
}

void AboutBox::done(int result) {
    // The dialog closes first and setTop_ runs afterwards, whether it ends through accept, reject
    // or Escape.
    QDialog::done(result);
    setTop_();
}

} // namespace tm2
