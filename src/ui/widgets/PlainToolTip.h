#pragma once

#include <QString>

namespace tm2 {

// A tooltip that shows `text` as it is: Qt takes a tooltip that looks like
// markup for rich text, and a file name may well look like markup.
QString plainToolTip(const QString& text);

} // namespace tm2
