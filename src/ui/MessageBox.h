#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tm2 {

// The system's one kind of message: exclamation icon, one OK button.
void showExclamation(QWidget* parent, const QString& text, const QString& title);

// Tests route messages here instead of into a modal box; an empty function
// restores the box.
using MessageInterceptor = std::function<void(const QString& text, const QString& title)>;
void setMessageInterceptor(MessageInterceptor interceptor);

} // namespace tm2
