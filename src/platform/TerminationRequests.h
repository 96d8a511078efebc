#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace tm2 {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so
// that a session logout, a closed terminal or `kill` closes the main window
// the ordinary way and the settings are saved. A SIGHUP the program was
// started ignoring (nohup) stays ignored.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

Q_SIGNALS:
    void requested();

private:
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousHangUp_ {};
    bool hangUpTaken_ = false;
};

} // namespace tm2
