#include "ui/widgets/WrappedRows.h"

#include <QListView>
#include <QStyledItemDelegate>

namespace tm2 {

namespace {

// Measures each row against the width the list shows: the view's own
// measure assumes unlimited width and would never wrap.
class WrappedRowsDelegate : public QStyledItemDelegate {
public:
    explicit WrappedRowsDelegate(QListView* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem bounded = option;
        bounded.rect.setWidth(list_->viewport()->width());
        bounded.features |= QStyleOptionViewItem::WrapText;
        const QSize needed = QStyledItemDelegate::sizeHint(bounded, index);
        return {list_->viewport()->width(), needed.height()};
    }

private:
    QListView* list_;
};

} // namespace

void wrapRowsToWidth(QListView* list) {
    list->setWordWrap(true);
    list->setUniformItemSizes(false);
    // Rows are measured again whenever the width changes.
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are measured against the width beside the scroll bar from
    // the first: a bar that came only once the rows were laid out would
    // narrow the list and wrap them again a moment later.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setItemDelegate(new WrappedRowsDelegate(list));
}

} // namespace tm2
