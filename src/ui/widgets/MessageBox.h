#pragma once

#include <QString>

class QWidget;

namespace tm2 {

// The system's one kind of message: exclamation icon, one OK button, the
// text shown as it is.
void showExclamation(QWidget* parent, const QString& text, const QString& title);

// A question with "Yes" and "No", "No" the default; true for "Yes".
bool askYesNo(QWidget* parent, const QString& text, const QString& title);

} // namespace tm2
