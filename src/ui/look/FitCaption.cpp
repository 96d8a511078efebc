#include "ui/look/FitCaption.h"

#include <QAbstractButton>

#include <algorithm>

namespace tm2 {

namespace {

bool allFit(const QList<QAbstractButton*>& group) {
    return std::all_of(group.begin(), group.end(), [](const QAbstractButton* button) {
        return button->sizeHint().width() <= button->width();
    });
}

void setGroupFont(const QList<QAbstractButton*>& group, const QFont& font) {
    for (QAbstractButton* button : group)
        button->setFont(font);
}

} // namespace

void fitCaptions(const QList<QAbstractButton*>& group) {
    if (group.isEmpty() || allFit(group))
        return;
    QFont font = group.first()->font();
    for (const int stretch : {int(QFont::SemiCondensed), int(QFont::Condensed)}) {
        font.setStretch(stretch);
        setGroupFont(group, font);
        if (allFit(group))
            return;
    }
    const bool inPoints = font.pointSizeF() > 0;
    const double size = inPoints ? font.pointSizeF() : font.pixelSize();
    for (double smaller = size - 0.5; smaller >= size * 0.75 && !allFit(group); smaller -= 0.5) {
        if (inPoints)
            font.setPointSizeF(smaller);
        else
            font.setPixelSize(int(smaller));
        setGroupFont(group, font);
    }
}

} // namespace tm2
