#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QStringList>

namespace tm2::winplay3 {

// The rows of the player's list: a label for each song, the current song
// marked ("\u25B6 " before its label, in bold). A row whose label has not
// been read yet shows the song's file name. Marking another song changes
// the two rows concerned only.
class SongListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SongListModel(QObject* parent = nullptr);

    // Replaces the songs; none is current, and no label is read yet.
    void setSongs(const QStringList& paths);
    // The labels of the rows from `first` on.
    void setLabels(int first, const QStringList& labels);
    bool hasLabel(int row) const { return !labels_.value(row).isNull(); }
    // The row's label, the file name while it is not read; empty outside
    // the list.
    QString label(int row) const;

    // Marks `row` as current (-1: none).
    void setCurrent(int row);
    int current() const { return current_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void rowChanged(int row);

    QStringList paths_;
    QStringList labels_; // null where not read yet
    int current_ = -1;
    QFont currentFont_;
};

} // namespace tm2::winplay3
