/*
 * Holds the song paths for the list view, with one label slot per song that starts empty and is
 * filled as labels arrive; while hasLabel reports none for a row, label shows the file name. One
 * row may be current, and it is drawn bold with a marker in front.
 */
#include "winplay3/SongListModel.h"

#include "winplay3/SongLabel.h"

namespace tm2::winplay3 {

SongListModel::SongListModel(QObject* parent) : QAbstractListModel(parent) {
    currentFont_.setBold(true);
}

void SongListModel::setSongs(const QStringList& paths) {
    beginResetModel();
    paths_ = paths;
    // Resets to one empty label per path and no current row.
    labels_ = QStringList(paths.size());
    current_ = -1;
    endResetModel();
}

void SongListModel::setLabels(int first, const QStringList& labels) {
    // An empty batch returns here, before it would emit a range that ends before its start.
    if (labels.isEmpty())
        return;
    for (qsizetype i = 0; i < labels.size(); ++i)
        labels_[first + i] = labels[i];
    // A batch with first 4 and 3 labels refreshes rows 4 to 6.
    Q_EMIT dataChanged(index(first), index(first + int(labels.size()) - 1), {Qt::DisplayRole});
}

QString SongListModel::label(int row) const {
    if (row < 0 || row >= paths_.size())
        return {};
    return hasLabel(row) ? labels_[row] : plainSongLabel(paths_[row]);
}

void SongListModel::setCurrent(int row) {
    const int before = current_;
    current_ = row;
    // current_ is stored first; only a real change repaints both the old row and the new one, and
    // rowChanged skips -1.
    if (before == row)
        return;
    rowChanged(before);
    rowChanged(row);
}

void SongListModel::rowChanged(int row) {
    if (row >= 0 && row < paths_.size())
        Q_EMIT dataChanged(index(row), index(row), {Qt::DisplayRole, Qt::FontRole});
}

int SongListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(paths_.size());
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return row == current_ ? QStringLiteral("\u25B6 ") + label(row) : label(row);
    case Qt::FontRole:
        return row == current_ ? QVariant(currentFont_) : QVariant();
    default:
        return {};
    }
}

} // namespace tm2::winplay3
