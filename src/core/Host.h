#pragma once

#include "core/LongWork.h"

#include <QString>

namespace tm2 {

// What the procedures need from the window that runs them. The main window
// implements it; tests use a recording one.
class Host : public LongWork {
public:
    ~Host() override = default;

    // The status line, repainted at once ("Ready...", statistics).
    virtual void setStatus(const QString& text) = 0;
    // A progress text of a long loop on the status line. Every text is
    // passed on; the window may repaint less often than it is called.
    virtual void showProgress(const QString& text) = 0;
    // Whether a progress text given now would be shown. Long loops build
    // their texts only then; a host that keeps every text says always.
    virtual bool progressDue() { return true; }
    // Called by a long loop between two steps: the window's pending events
    // may run (repaints, timers), the user's input waiting until the loop
    // ends. False when the loop should stop early because the window is
    // being closed.
    virtual bool letEventsRun() { return true; }
    // Long work (reading a big folder) runs at once on a host without a
    // window; the window runs it on a thread while its events go on.
    void run(const std::function<void()>& work) override { work(); }
    // The playlist status line.
    virtual void setPlaylistStatus(const QString& text) = 0;
    // A message box with the exclamation icon and one OK button.
    virtual void showMessage(const QString& text, const QString& title) = 0;
    // A question with "Yes" and "No"; true for "Yes". A host with no one
    // to ask declines.
    virtual bool askYesNo(const QString& /*text*/, const QString& /*title*/) { return false; }
};

} // namespace tm2
