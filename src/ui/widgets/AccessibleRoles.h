#pragma once

#include <functional>

class QLabel;
class QWidget;

namespace tm2 {

// Roles for screen readers (Qt's accessibility, AT-SPI on Linux) beyond what
// Qt gives on its own: a flat button's label is a push button named by its
// caption whose press action clicks the button; a status line is a status
// bar; the program's windows are those shown, so a hidden window (the
// splash once it has gone, a dialog closed) is not read. Installing is done
// once per program; later calls do nothing.
void installAccessibleRoles();

// Leaves `widget` out of its parent's children for screen readers: a flat
// button's push button, for which its label stands (the one readers find),
// or a control that is never shown.
void leaveOutForReaders(QWidget* widget);

// Makes `label` a status line to screen readers.
void markAsStatusLine(QLabel* label);

// Makes `label`, which acts as a button, a push button to screen readers,
// named by its text; its press action runs `press`.
void markAsButton(QLabel* label, std::function<void()> press);

} // namespace tm2
