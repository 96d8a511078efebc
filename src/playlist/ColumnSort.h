#pragma once

#include "core/AppState.h"
#include "core/Host.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace tm2 {

// The columns the playlist's sort buttons order by.
enum class SortColumn { Title, Artist, Album, Year, Genre, Time };

// The order of the playlist's sorted work list: the collation of `locale`,
// case-insensitive, blanks and punctuation before digits before letters,
// accented letters beside their base letters. A C or POSIX locale has no
// collation beyond character codes (case-sensitive, "_" after the digits),
// so the root rules of the Unicode collation stand in for it.
// The column a sort orders by.
QString PlaylistRow::*sortKeyColumn(SortColumn column);

QCollator playlistCollator(const QLocale& locale);
// The same for the user's collation locale (LC_COLLATE where it is set).
QCollator playlistCollator();

// The digits a row position takes in the sort keys of `rows` rows: four, or
// more where the positions need them.
int positionWidth(int rows);

// The sort key of a value on row `position`: the value padded with blanks
// to 30 characters, then the position with leading zeros.
QString sortKeyText(const QString& value, int position, int width);

// A key column's value after a sort: at most its first 30 characters,
// trailing blanks dropped, " " when nothing is left.
QString normalisedKeyValue(const QString& value);

// Normalises every value of the column (as above).
void normaliseKeyColumn(PlaylistTable& playlist, SortColumn column);

// Sorts every column of the playlist by `column`, as the sort buttons do:
// "Sorting..." and "Ready..." on the status line, the lines renumbered,
// no row selected afterwards. "Year" sorts by title first and then by year,
// newest first, so one year's titles run from Z to A.
void sortPlaylist(AppState& state, Host& host, SortColumn column, const QCollator& collator);

} // namespace tm2
