/*
 * Shows warning boxes, unless a replacement function has been set; that function then receives
 * each message instead.
 */
#include "ui/MessageBox.h"

#include <QMessageBox>

namespace tm2 {

namespace {
MessageInterceptor& interceptor() {
    // A function-local static is created on first use, so an interceptor can be set before any
    // message is shown.
    static MessageInterceptor instance;
    return instance;
}
} // namespace

void setMessageInterceptor(MessageInterceptor replacement) {
    interceptor() = std::move(replacement);
}

void showExclamation(QWidget* parent, const QString& text, const QString& title) {
    if (interceptor()) {
        interceptor()(text, title);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace tm2
