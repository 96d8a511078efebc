#pragma once

#include <QList>

class QAbstractButton;
class QLabel;

namespace tm2 {

// Places are fixed in twips, but the platform's fonts run wider than the
// ones the layout was made for. When a caption of the group does not fit its
// button's width, the whole group gets a narrower face, then a smaller size
// (down to three quarters of it), so that the captions keep one look.
void fitCaptions(const QList<QAbstractButton*>& group);

// A label whose caption does not fit its width first takes the free room to
// its right, up to `roomWidth` pixels in all, then a narrower face and size
// as above.
void fitLabelCaption(QLabel* label, int roomWidth);

} // namespace tm2
