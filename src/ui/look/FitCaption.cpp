/*
 * Shrinks captions that run wider than their widgets, with one font for a whole group. fitGroup
 * first tries a semi-condensed stretch, then a condensed one, then lowers the size half a unit at
 * a time, and stops as soon as every size hint fits. fitLabelCaption first widens the label into
 * the room it is given, never narrowing it, then fits it as a group of one.
 */
#include "ui/look/FitCaption.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>

namespace tm2 {

namespace {

template <typename Widget> bool allFit(const QList<Widget*>& group) {
    return std::all_of(group.begin(), group.end(), [](const Widget* widget) {
        return widget->sizeHint().width() <= widget->width();
    });
}

template <typename Widget> void setGroupFont(const QList<Widget*>& group, const QFont& font) {
    for (Widget* widget : group)
        widget->setFont(font);
}

template <typename Widget> void fitGroup(const QList<Widget*>& group) {
    if (group.isEmpty() || allFit(group))
        return;
    // The first widget's font is the base, and every other member's own font is replaced by it, so
    // the group keeps one look.
    QFont font = group.first()->font();
    for (const int stretch : {int(QFont::SemiCondensed), int(QFont::Condensed)}) {
        font.setStretch(stretch);
        setGroupFont(group, font);
        if (allFit(group))
            return;
    }
    const bool inPoints = font.pointSizeF() > 0;
    const double size = inPoints ? font.pointSizeF() : font.pixelSize();
    // From 8 points it tries 7.5, 7, 6.5 and 6, the last size at or above three quarters. If none
    // fits, the last size tried stays, with the condensed stretch.
    for (double smaller = size - 0.5; smaller >= size * 0.75 && !allFit(group); smaller -= 0.5) {
        if (inPoints)
            font.setPointSizeF(smaller);
        else
            font.setPixelSize(int(smaller));
        setGroupFont(group, font);
    }
}

} // namespace

void fitCaptions(const QList<QAbstractButton*>& group) {
    fitGroup(group);
}

void fitLabelCaption(QLabel* label, int roomWidth) {
    const int needed = label->sizeHint().width();
    if (needed > label->width())
        label->resize(std::max(label->width(), std::min(needed, roomWidth)), label->height());
    fitGroup(QList<QLabel*>{label});
}

} // namespace tm2
