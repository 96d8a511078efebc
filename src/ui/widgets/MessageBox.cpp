#include "ui/widgets/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace tm2 {

namespace {

// A message box that opens centred over its parent's window, or over the
// screen while that window is not on it (hidden at start-up, or put away
// into the tray): Qt would centre it over the hidden window's place.
class CentredMessageBox : public QMessageBox {
public:
    CentredMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                      QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent) {
        setTextFormat(Qt::PlainText);
    }

protected:
    // The box takes its size here; it goes to the window system only after.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        QRect area;
        if (over && over->isVisible() && !over->isMinimized()) {
            area = over->frameGeometry();
        } else {
            const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
            if (screen)
                area = screen->availableGeometry();
        }
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
};

} // namespace

void showExclamation(QWidget* parent, const QString& text, const QString& title) {
    CentredMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool askYesNo(QWidget* parent, const QString& text, const QString& title) {
    CentredMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                          parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tm2
