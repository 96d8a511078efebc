#pragma once

#include <QList>

class QAbstractButton;

namespace tm2 {

// Places are fixed in twips, but the platform's fonts run wider than the
// ones the layout was made for. When a caption of the group does not fit its
// button's width, the whole group gets a narrower face, then a smaller size
// (down to three quarters of it), so that the captions keep one look.
void fitCaptions(const QList<QAbstractButton*>& group);

} // namespace tm2
