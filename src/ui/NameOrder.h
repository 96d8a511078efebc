#pragma once

#include <QStringList>

namespace tm2 {

// Sorts file and folder names as the original lists showed them: by the
// user's collation without regard to letter case. Names that differ only in
// case keep a fixed order (their plain text order).
void sortNamesIgnoringCase(QStringList& names);

} // namespace tm2
