#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QListWidget;

namespace tm2 {

class FrameLine;

// The About box ("About Tumblemix 2"): the credits list over the product's
// picture, and two labels that act as buttons, "Copy to Clipboard" and
// "Cool!", each with a drawn 3-D frame that shows under the pointer and
// sinks while a mouse button is down on it. "Cool!" closes the box. Tab
// reaches both labels, the focus shows a label's frame, and Enter or Space
// runs it; Enter elsewhere is "Cool!", Escape closes the box as well.
//
// It is made anew for every opening; `setTop` restores the main window's
// order whenever the box closes.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(std::function<void()> setTop, QWidget* parent);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The frame of one label: its top, left, bottom and right edge.
    struct LabelFrame {
        QLabel* label = nullptr;
        std::array<FrameLine*, 4> edges{};
    };

    void buildPicture();
    void buildCredits();
    void buildLabels();
    void setUpHover();
    void raiseFrame(const LabelFrame& frame);
    void sinkFrame(const LabelFrame& frame);
    void hideFrames();
    void copyToClipboard();

    std::function<void()> setTop_;
    QLabel* picture_ = nullptr;      // Image1
    QListWidget* credits_ = nullptr; // List1
    LabelFrame cool_;                // Label1, Line1 .. Line4
    LabelFrame copy_;                // Label2, Line5 .. Line8
};

} // namespace tm2
