#pragma once

#include "selector/GatherEvents.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tm2 {

// What becomes of the user's mouse and key input while a hold lasts.
enum class HeldInput {
    Dropped, // thrown away: a recursive gather ignores the user
    Queued,  // kept in the window system's queue and handled after the hold
};

// Held while a recursive gather or a folder listing runs: the work lets
// window events run, so the window repaints and its timer ticks, but the
// user's mouse and key input is dropped or kept for later, so no other
// command starts meanwhile. A request to close the window is kept back and
// ends the work early; the caller closes the window once the work has
// finished.
class GatherHold : public QObject, public GatherEvents {
public:
    explicit GatherHold(QWidget* window, HeldInput input = HeldInput::Dropped);
    ~GatherHold() override;

    bool letEventsRun() override;
    bool closeRequested() const { return closeRequested_; }
    // Whether a gather is running anywhere in the program.
    static bool anyHeld();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    HeldInput input_;
    bool closeRequested_ = false;
};

} // namespace tm2
