#pragma once

#include "selector/GatherEvents.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tm2 {

// Held while a recursive gather runs: the gather lets window events run,
// so the window repaints and its timer ticks, but the user's mouse and key
// input is dropped, so no other command starts meanwhile. A request to
// close the window is kept back and ends the gather early; the caller
// closes the window once the gather has finished.
class GatherHold : public QObject, public GatherEvents {
public:
    explicit GatherHold(QWidget* window);
    ~GatherHold() override;

    bool letEventsRun() override;
    bool closeRequested() const { return closeRequested_; }
    // Whether a gather is running anywhere in the program.
    static bool anyHeld();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool closeRequested_ = false;
};

} // namespace tm2
