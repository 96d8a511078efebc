/*
 * A frameless, black, fixed-size splash dialog: a picture made once at its size, with a
 * "Loading..." caption. present() centres it on the primary screen and shows it, and a press
 * anywhere outside the caption hides it.
 */
#include "ui/forms/Form7.h"

#include "ui/look/SplashPicture.h"
#include "ui/look/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace tm2 {

Form7::Form7(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(new QLabel(this)),
      caption_(new QLabel(this)) {
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(twipsSize(5475, 2880));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setGeometry(rect());
    // Made after setFixedSize, so size() is already the final one.
    picture_->setPixmap(splashPicture(size()));

    caption_->setObjectName(QStringLiteral("Label1"));
    caption_->setText(QStringLiteral("Loading..."));
    caption_->setStyleSheet(QStringLiteral("color: #C0C0C0; background: transparent;"));
    caption_->setGeometry(twipsRect(240, 2400, 2400, 255));
    // Clicks on the caption are its own; everywhere else they hide the window.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The picture lets presses through, so they reach the dialog's own mousePressEvent.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void Form7::present() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Example: a primary screen at left 0 that is 1920 wide and a window 400 wide give x =
        // (1920 − 400) / 2 = 760.
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    show();
    // Runs the pending events once before the caller goes on.
    QCoreApplication::processEvents();
}

void Form7::mousePressEvent(QMouseEvent* event) {
    if (!caption_->geometry().contains(event->position().toPoint()))
        hide();
    // The base handler still runs, whether or not the window was hidden.
    QDialog::mousePressEvent(event);
}

} // namespace tm2
