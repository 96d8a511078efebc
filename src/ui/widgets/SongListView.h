#pragma once

#include "core/ListSelection.h"

#include <QEvent>
#include <QListView>
#include <QStringList>

class QStringListModel;

namespace tm2 {

// A visible song list: one text a row, extended multiple selection. Only
// the left button double-clicks (doubleClicked); the second press of any
// other button is an ordinary press. It reports the mouse, key and focus
// events the statistics follow, after the list has handled them, so the
// selection they read is the new one. Enter or Return on a current row and
// Delete are reported for the window's commands; Ctrl+A selects every row.
class SongListView : public QListView {
    Q_OBJECT
public:
    explicit SongListView(QWidget* parent = nullptr);

    // Replaces every row in one call; no row is selected afterwards.
    void setLines(const QStringList& lines);
    QStringList lines() const;
    int rowCount() const;

    // The list's selection and current row, and the reverse. Setting a
    // selection clears the old one first: replacing one fragmented
    // selection by another in a single step costs the product of their
    // range counts.
    ListSelection selection() const;
    void setListSelection(const ListSelection& selection);

Q_SIGNALS:
    void userEvent(QEvent::Type type, Qt::MouseButton button);
    // Enter or Return while the list has a current row or a selection.
    void enterPressed();
    void deletePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QStringListModel* model_;
};

} // namespace tm2
