#pragma once

#include <QProxyStyle>

namespace tm2 {

// The main window's look on top of a base style: frames drawn as etched
// lines (dark above and left, white below and right) with their caption
// on the top line, and greyed captions of labels and check boxes in the
// greyed text colour. It draws what the dialogs' style sheet draws, so the
// main window needs no style sheet: a style sheet polishes every widget of
// a window through a style of its own, at a cost in memory and time.
class EtchedFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};

} // namespace tm2
