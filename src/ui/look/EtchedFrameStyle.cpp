#include "ui/look/EtchedFrameStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

namespace tm2 {

namespace {

// The frame's line lies this far below the top, where the caption stands.
constexpr int FrameTop = 6;
// The caption's box starts this far right of the frame's left edge, and the
// text this much further in.
constexpr int CaptionLeft = 6;
constexpr int CaptionPadding = 2;
// The caption's text is centred in a box this much wider than the text.
constexpr int CaptionExtraWidth = 3;

const QColor Shadow(0x80, 0x80, 0x80);
const QColor Light(0xFF, 0xFF, 0xFF);
const QColor GreyedText(0x5C, 0x5C, 0x5C);

} // namespace

QRect EtchedFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl part, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box)
        return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect frame = option->rect.adjusted(0, FrameTop, 0, 0);
    switch (part) {
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxContents:
        return frame.adjusted(1, 1, -1, -1);
    case SC_GroupBoxLabel: {
        if (box->text.isEmpty())
            return {};
        const QSize text = option->fontMetrics.size(Qt::TextShowMnemonic, box->text);
        return {option->rect.left() + CaptionLeft, option->rect.top(),
                text.width() + 2 * CaptionPadding + CaptionExtraWidth, text.height()};
    }
    default:
        return {};
    }
}

void EtchedFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    // The line stops where the caption stands.
    if (!caption.isEmpty())
        painter->setClipRegion(QRegion(option->rect) - caption);
    painter->fillRect(frame.left(), frame.top(), frame.width(), 1, Shadow);
    painter->fillRect(frame.left(), frame.top(), 1, frame.height(), Shadow);
    painter->fillRect(frame.right(), frame.top() + 1, 1, frame.height() - 1, Light);
    painter->fillRect(frame.left() + 1, frame.bottom(), frame.width() - 1, 1, Light);
    painter->restore();
    if (!caption.isEmpty())
        drawItemText(painter, caption.adjusted(CaptionPadding, 0, -CaptionPadding, 0),
                     Qt::TextShowMnemonic | Qt::AlignCenter, option->palette,
                     (option->state & State_Enabled) != 0, box->text, QPalette::WindowText);
}

void EtchedFrameStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // A window with a style sheet of its own is drawn by the sheet, which
    // calls on this style only for what it leaves alone.
    if (widget->style() != this)
        return;
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        // A frame paints no background of its own: the window's shows
        // through. The controls it holds take their shades (outlines,
        // bevels) from the application's window colour.
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        frame->setPalette(palette);
        frame->setAutoFillBackground(false);
    }
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)) {
        // Only the greyed caption's colour is the widget's own; every other
        // colour still comes from its parent.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText, GreyedText);
        widget->setPalette(palette);
    }
}

} // namespace tm2
