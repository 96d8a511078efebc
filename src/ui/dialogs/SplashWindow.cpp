#include "ui/dialogs/SplashWindow.h"

#include "ui/look/SplashPicture.h"
#include "ui/look/Twips.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace tm2 {

namespace {

// Longest wait for the window server to expose the splash window.
constexpr int ExposeWaitMs = 1000;

// Calls `exposed` when the watched window has become exposed.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow* window, std::function<void()> exposed)
        : window_(window), exposed_(std::move(exposed)) {
        window_->installEventFilter(this);
    }
    ~ExposeWatch() override { window_->removeEventFilter(this); }
    ExposeWatch(const ExposeWatch&) = delete;
    ExposeWatch& operator=(const ExposeWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose) {
            // The window takes the expose after its filters have seen it.
            QTimer::singleShot(0, this, [this] {
                if (window_->isExposed())
                    exposed_();
            });
        }
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> exposed_;
};

// The picture, painted anew with the window.
class PictureView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        paintSplashPicture(painter, size());
    }
};

} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(new PictureView(this)),
      caption_(new QLabel(this)) {
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(twipsSize(5475, 2880));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setGeometry(rect());

    caption_->setObjectName(QStringLiteral("Label1"));
    caption_->setText(QStringLiteral("Loading..."));
    caption_->setStyleSheet(QStringLiteral("color: #C0C0C0; background: transparent;"));
    caption_->setGeometry(twipsRect(240, 2400, 2400, 255));
    // Clicks on the caption are its own; everywhere else they hide the window.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void SplashWindow::present() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    show();
    paintBeforeLoading();
}

void SplashWindow::paintBeforeLoading() {
    // A window server exposes a new window some round trips after it is
    // shown (later still under a window manager), so a single pass of the
    // event loop comes too early, and nothing paints it while the main
    // window loads. Wait for the expose, for a short while at most, then
    // paint at once and hand the pixels to the server.
    QWindow* shown = windowHandle();
    if (shown && !shown->isExposed()) {
        QEventLoop waiting;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, &waiting, &QEventLoop::quit);
        ExposeWatch watch(shown, [&waiting] { waiting.quit(); });
        giveUp.start(ExposeWaitMs);
        if (!shown->isExposed())
            waiting.exec();
    }
    repaint();
    QGuiApplication::sync();
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    if (!caption_->geometry().contains(event->position().toPoint()))
        hide();
    QDialog::mousePressEvent(event);
}

} // namespace tm2
