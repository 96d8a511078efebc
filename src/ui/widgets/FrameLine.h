#pragma once

#include <QColor>
#include <QWidget>

namespace tm2 {

// A one-pixel line between two points in twips, drawn in one colour; an
// edge of a drawn 3-D frame. It takes no pointer events, so the pointer
// over it is over what lies beneath.
class FrameLine : public QWidget {
public:
    // A horizontal or vertical line from (x1, y1) to (x2, y2), both ends
    // included, in `parent`.
    FrameLine(QWidget* parent, const QString& name, int x1, int y1, int x2, int y2,
              const QColor& colour);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace tm2
