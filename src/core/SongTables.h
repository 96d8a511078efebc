#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tm2 {

// Row counts and indices are 16-bit signed numbers: a table holds at most
// this many rows.
inline constexpr int MaxTableRows = 32767;

// Texts enter a table only up to their first NUL character.
QString storedText(const QString& text);

// One playlist entry; `path` is the master column, every other column is
// derived from it by the rebuild.
struct PlaylistRow {
    QString path{};
    QString title{};
    QString artist{};
    QString album{};
    QString year{};
    QString genre{};
    QString time{};
    QString comment{};
    QString line{}; // the visible display line
};

// One entry of the selector's current folder, in the order of its file list.
struct FolderRow {
    QString line{}; // the visible display line
    QString title{};
    QString artist{};
    QString album{};
    QString year{};
    QString comment{};
    QString genreCode{};
    QString time{};
    QString shownLine{}; // the row's short name
};

void applyStorageRule(PlaylistRow& row);
void applyStorageRule(FolderRow& row);

// A table of rows. Every column of a row lives in one record, so the shared
// index of the columns holds by construction; every text passes the storage
// rule on its way in.
template <class Row> class SongTable {
public:
    int count() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    bool isFull() const { return count() >= MaxTableRows; }
    const Row& at(int i) const { return rows_.at(static_cast<size_t>(i)); }
    const std::vector<Row>& rows() const { return rows_; }

    void append(Row row) {
        applyStorageRule(row);
        rows_.push_back(std::move(row));
    }
    void replace(int i, Row row) {
        applyStorageRule(row);
        rows_.at(static_cast<size_t>(i)) = std::move(row);
    }
    void remove(int i) { rows_.erase(rows_.begin() + i); }
    void clear() { rows_.clear(); }
    void reserve(int n) { rows_.reserve(static_cast<size_t>(n)); }
    void swapRows(int i, int j) {
        std::swap(rows_.at(static_cast<size_t>(i)), rows_.at(static_cast<size_t>(j)));
    }

    // The display line is rewritten in place by renumbering; it derives from
    // stored texts, so it needs no storage rule of its own. The line is moved
    // in; clang-tidy does not see a move inside a class template.
    void setLine(int i, QString line) { // NOLINT(performance-unnecessary-value-param)
        rows_.at(static_cast<size_t>(i)).line = std::move(line);
    }

private:
    std::vector<Row> rows_;
};

using PlaylistTable = SongTable<PlaylistRow>;
using FolderTable = SongTable<FolderRow>;

// The `path` column in playlist order.
QStringList playlistPaths(const PlaylistTable& playlist);

} // namespace tm2
