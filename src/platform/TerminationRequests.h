#pragma once

#include <QObject>

class QSocketNotifier;

namespace tm2 {

// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that a
// session logout or `kill` closes the main window the ordinary way and the
// settings are saved.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

Q_SIGNALS:
    void requested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tm2
