#pragma once

class QGroupBox;
class QString;
class QWidget;

namespace tm2 {

// The dialogs' light grey background (RGB C0C0C0).
void giveGreyBackground(QWidget* widget);

// A grey frame named after its control, at a twips rectangle of `parent`.
QGroupBox* makeGreyFrame(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height);

} // namespace tm2
