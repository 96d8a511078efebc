/*
 * A list view over a string list model it owns, one row per text. selection() and
 * setListSelection() turn the selection model into per-row flags plus a current row, and back
 * again. Each mouse, key and focus handler lets QListView act first and then emits userEvent, so
 * listeners read the updated selection. Plain Enter and Delete become enterPressed and
 * deletePressed instead. A double click of any button but the left is replayed as a press.
 */
#include "ui/widgets/SongListView.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringListModel>

namespace tm2 {

SongListView::SongListView(QWidget* parent)
    : QListView(parent), model_(new QStringListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

void SongListView::setLines(const QStringList& lines) {
    model_->setStringList(lines);
    // Cleared after the rows are replaced, and the current index is reset too, so no row is
    // current and selection() reports -1.
    selectionModel()->clear();
    setCurrentIndex(QModelIndex());
}

QStringList SongListView::lines() const {
    return model_->stringList();
}

int SongListView::rowCount() const {
    return model_->rowCount();
}

ListSelection SongListView::selection() const {
    ListSelection result;
    result.selected.assign(static_cast<size_t>(rowCount()), false);
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        result.selected[static_cast<size_t>(index.row())] = true;
    const QModelIndex current = currentIndex();
    result.currentIndex = current.isValid() ? current.row() : -1;
    return result;
}

void SongListView::setListSelection(const ListSelection& selection) {
    QItemSelection rows;
    const int n = rowCount();
    // Each run of flagged rows becomes one range, and row jumps to the run's last row: flags
    // T,T,F,T give rows 0–1 and 3–3. Rows past the list's end or the flags' end stay unselected.
    for (int row = 0; row < n && static_cast<size_t>(row) < selection.selected.size(); ++row) {
        if (!selection.selected[static_cast<size_t>(row)])
            continue;
        int last = row;
        while (last + 1 < n && selection.isSelected(last + 1))
            ++last;
        rows.select(model_->index(row), model_->index(last));
        row = last;
    }
    // Held paints: otherwise the list works out the area of every range
    // taken away and every range added, though it repaints only the rows
    // in view, which it does once when the paints are let go.
    // A list whose paints are already held (by itself or its window) is
    // left so.
    const bool painting = updatesEnabled();
    if (painting)
        setUpdatesEnabled(false);
    selectionModel()->clearSelection();
    selectionModel()->select(rows, QItemSelectionModel::Select);
    if (painting)
        setUpdatesEnabled(true);
    const QModelIndex current =
        selection.currentIndex >= 0 ? model_->index(selection.currentIndex) : QModelIndex();
    // NoUpdate moves the current row without touching the selection just set; a negative
    // currentIndex leaves no row current.
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void SongListView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    Q_EMIT userEvent(event->type(), event->button());
}

void SongListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    Q_EMIT userEvent(event->type(), event->button());
}

void SongListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a button other than the left is turned into an ordinary press with the
    // same positions, buttons, modifiers, device and time. It goes through mousePressEvent, so it
    // is also reported through userEvent as a press.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                      event->globalPosition(), event->button(), event->buttons(),
                      event->modifiers(), event->pointingDevice());
    press.setTimestamp(event->timestamp());
    mousePressEvent(&press);
}

void SongListView::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored so that the keypad Enter counts as plain; any other modifier
    // sends the key on to QListView.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Select All leaves no current row, and Enter still takes the selection.
    if (plain && enter && (currentIndex().isValid() || selectionModel()->hasSelection())) {
        event->accept();
        Q_EMIT userEvent(event->type(), Qt::NoButton);
        Q_EMIT enterPressed();
        return;
    }
    if (plain && event->key() == Qt::Key_Delete) {
        event->accept();
        Q_EMIT userEvent(event->type(), Qt::NoButton);
        Q_EMIT deletePressed();
        return;
    }
    // Every other key, Ctrl+A included, is handled by the list before it is reported.
    QListView::keyPressEvent(event);
    Q_EMIT userEvent(event->type(), Qt::NoButton);
}

void SongListView::keyReleaseEvent(QKeyEvent* event) {
    QListView::keyReleaseEvent(event);
    Q_EMIT userEvent(event->type(), Qt::NoButton);
}

void SongListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    Q_EMIT userEvent(event->type(), Qt::NoButton);
}

} // namespace tm2
