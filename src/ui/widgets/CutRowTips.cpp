/*
 * An event filter on a view's viewport answers tooltip events itself. It measures the hovered
 * row's whole width with the view's delegate and compares it with the part of the row's rectangle
 * inside the viewport. The row's text is shown as a plain tooltip only when it does not fit. The
 * filter is parented to the view, so it is deleted with it.
 */
#include "ui/widgets/CutRowTips.h"

#include "ui/widgets/PlainToolTip.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace tm2 {

namespace {

// The width the row's text and icon would take, as the view's delegate
// measures it.
int wholeWidth(const QAbstractItemView& view, const QModelIndex& index, const QRect& rect) {
    QStyleOptionViewItem option;
    // The option is filled here from the view's font, icon size and elide mode, so the delegate's
    // size hint follows the view's settings.
    option.initFrom(&view);
    option.rect = rect;
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    const int iconSide = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    // An invalid icon size on the view falls back to the style's small icon side.
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(iconSide, iconSide);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view.textElideMode();
    return view.itemDelegateForIndex(index)->sizeHint(option, index).width();
}

class CutRowTips : public QObject {
public:
    explicit CutRowTips(QAbstractItemView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != view_->viewport())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view_->indexAt(help->pos());
        // Rows with tooltip data of their own go on to the view's default handling.
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QRect rect = view_->visualRect(index);
        const QRect shown = rect.intersected(view_->viewport()->rect());
        // Example: a row needs 300 px, and its rectangle is 400 px wide but only 250 px lies
        // inside the viewport; 300 > 250, so it gets a tip.
        if (wholeWidth(*view_, index, rect) <= shown.width()) {
            // A fitting row hides any tip left from another row and consumes the event, so the
            // view shows nothing.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Passing the visible rectangle keeps the tip up only while the pointer stays within that
        // part of the row.
        QToolTip::showText(help->globalPos(), plainToolTip(index.data().toString()),
                           view_->viewport(), shown);
        return true;
    }

private:
    QAbstractItemView* view_;
};

} // namespace

void showCutRowsInToolTips(QAbstractItemView* view) {
    view->viewport()->installEventFilter(new CutRowTips(view));
}

} // namespace tm2
