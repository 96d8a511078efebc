#include "playlist/ColumnSort.h"

#include "playlist/Numbering.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tm2 {

namespace {

constexpr qsizetype KeyValueWidth = 30;

// Writes the sort key into `key`, reusing its storage.
void writeSortKey(QString& key, const QString& value, int position, int width) {
    key.truncate(0);
    key.append(value);
    if (key.size() < KeyValueWidth)
        key.resize(KeyValueWidth, QLatin1Char(' '));
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, position).ptr;
    const qsizetype count = end - digits;
    for (qsizetype zero = count; zero < width; ++zero)
        key.append(QLatin1Char('0'));
    key.append(QLatin1String(digits, count));
}

// Puts old row order[i] at row i, moving whole rows along each cycle of the
// permutation.
void applyOrder(PlaylistTable& playlist, const std::vector<int>& order) {
    std::vector<bool> placed(order.size(), false);
    for (int start = 0; start < static_cast<int>(order.size()); ++start) {
        for (int row = start; !placed[static_cast<size_t>(row)];) {
            placed[static_cast<size_t>(row)] = true;
            const int from = order[static_cast<size_t>(row)];
            if (from == start)
                break;
            playlist.swapRows(row, from);
            row = from;
        }
    }
}

void normaliseColumn(PlaylistTable& playlist, QString PlaylistRow::*key) {
    for (int i = 0; i < playlist.count(); ++i) {
        const QString& value = playlist.at(i).*key;
        QString normalised = normalisedKeyValue(value);
        if (normalised.size() == value.size())
            continue; // only a cut or a blank-only value changes
        PlaylistRow row = playlist.at(i);
        row.*key = std::move(normalised);
        playlist.replace(i, std::move(row));
    }
}

// Steps of one sort by `key`: build the keys, order them (read backwards
// for a descending sort), move every column, renumber the lines, normalise
// the key column.
void sortPass(PlaylistTable& playlist, QString PlaylistRow::*key, bool backwards,
              const QCollator& collator) {
    const int n = playlist.count();
    const int width = positionWidth(n);
    struct KeyedRow {
        QCollatorSortKey key;
        int row;
    };
    std::vector<KeyedRow> keyed;
    keyed.reserve(static_cast<size_t>(n));
    QString text;
    for (int i = 0; i < n; ++i) {
        writeSortKey(text, playlist.at(i).*key, i, width);
        keyed.push_back({collator.sortKey(text), i});
    }
    // The position ends every key, so no two keys are equal; the position
    // decides should the collation still call two of them equal.
    std::sort(keyed.begin(), keyed.end(), [](const KeyedRow& a, const KeyedRow& b) {
        const int compared = a.key.compare(b.key);
        return compared != 0 ? compared < 0 : a.row < b.row;
    });
    std::vector<int> order;
    order.reserve(static_cast<size_t>(n));
    for (const KeyedRow& entry : keyed)
        order.push_back(entry.row);
    keyed.clear();
    if (backwards)
        std::reverse(order.begin(), order.end());

    applyOrder(playlist, order);
    RefreshCount(playlist);
    normaliseColumn(playlist, key);
}

} // namespace

QString PlaylistRow::*sortKeyColumn(SortColumn column) {
    switch (column) {
    case SortColumn::Title:
        return &PlaylistRow::title;
    case SortColumn::Artist:
        return &PlaylistRow::artist;
    case SortColumn::Album:
        return &PlaylistRow::album;
    case SortColumn::Year:
        return &PlaylistRow::year;
    case SortColumn::Genre:
        return &PlaylistRow::genre;
    case SortColumn::Time:
        break;
    }
    return &PlaylistRow::time;
}

QCollator playlistCollator(const QLocale& locale) {
    // English collation is the root collation, untailored.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

QCollator playlistCollator() {
    return playlistCollator(QLocale().collation());
}

int positionWidth(int rows) {
    int width = 1;
    for (int last = rows - 1; last >= 10; last /= 10)
        ++width;
    return std::max(width, 4);
}

QString sortKeyText(const QString& value, int position, int width) {
    QString key;
    writeSortKey(key, value, position, width);
    return key;
}

QString normalisedKeyValue(const QString& value) {
    qsizetype end = std::min(value.size(), KeyValueWidth);
    // A cut between the halves of a surrogate pair would leave half a
    // character; the pair goes whole.
    if (end < value.size() && end > 0 && value.at(end - 1).isHighSurrogate())
        --end;
    while (end > 0 && value.at(end - 1) == QLatin1Char(' '))
        --end;
    if (end == 0)
        return QStringLiteral(" ");
    return end == value.size() ? value : value.left(end);
}

void normaliseKeyColumn(PlaylistTable& playlist, SortColumn column) {
    normaliseColumn(playlist, sortKeyColumn(column));
}

void sortPlaylist(AppState& state, Host& host, SortColumn column, const QCollator& collator) {
    host.setStatus(QStringLiteral("Sorting..."));
    if (column == SortColumn::Year) {
        sortPlaylist(state, host, SortColumn::Title, collator);
        sortPass(state.playlist, sortKeyColumn(column), true, collator);
    } else {
        sortPass(state.playlist, sortKeyColumn(column), false, collator);
    }
    // The list is filled anew: no row is selected, none is current.
    state.playlistList.reset(state.playlist.count());
    host.setStatus(QStringLiteral("Ready..."));
}

} // namespace tm2
