#pragma once

#include <QDialog>

class QLabel;

namespace tm2 {

// The splash window: it stands while the main window loads.
class SplashWindow : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // Centres and shows the window and paints it: on return the window
    // server shows the picture, unless it never exposed the window within
    // a short wait.
    void present();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintBeforeLoading();

    QWidget* picture_;
    QLabel* caption_;
};

} // namespace tm2
