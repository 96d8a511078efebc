#pragma once

#include <QStringList>

namespace tm2 {

// The About box's credits and contact lines, in their order. A line of a
// single blank stands between groups.
QStringList aboutCredits();

} // namespace tm2
