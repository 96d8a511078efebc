#pragma once

#include <QString>
#include <QStringList>

namespace tm2 {

// Genre codes 0..42 and their display names; any other code is "Unknown".
const QStringList& GenreNames();
QString genreName(int code);

// The tag editor's 44 genre entries, in code order, ending with "Unknown".
const QStringList& GenreChoices();

// The genre list's position for a folder row's genre code: "-1" selects
// nothing, codes above the list's last entry select that entry ("Unknown").
int genreChoiceForCode(const QString& genreCode);

// The genre list's position for a playlist row's genre name. The display
// names of codes 25 and 29 are spelt differently in the list; they select
// the entries of their codes. A name not in the list selects "Blues", as the
// list stands when the editor is loaded.
int genreChoiceForName(const QString& genreName);

} // namespace tm2
