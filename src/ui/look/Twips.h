#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace tm2 {

// Positions and sizes are given in twips (1440 per inch); the screen's
// logical dpi turns them into pixels.
int twipsToPixels(int twips);
QRect twipsRect(int left, int top, int width, int height);
QSize twipsSize(int width, int height);
int pixelsToTwips(int pixels);

// Places `widget` at a twips rectangle of its parent.
void placeInTwips(QWidget* widget, int left, int top, int width, int height);

} // namespace tm2
