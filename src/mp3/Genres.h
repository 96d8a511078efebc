#pragma once

#include <QString>
#include <QStringList>

namespace tm2 {

// Genre codes 0..42 and their display names; any other code is "Unknown".
const QStringList& GenreNames();
QString genreName(int code);

// The tag editor's 44 genre entries, in code order, ending with "Unknown".
const QStringList& GenreChoices();

} // namespace tm2
