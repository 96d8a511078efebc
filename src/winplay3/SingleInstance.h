#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

namespace tm2::winplay3 {

// One player at a time for each user. The first player listens on a local
// socket; a later start hands its argument (the bytes of an absolute path,
// empty for none) to it and ends.

// $XDG_RUNTIME_DIR/winplay3.socket, else winplay3-<uid>.socket in the
// temporary folder.
QString playerSocketName();

// The argument as the running player should open it: made absolute against
// this process's working folder, bytes kept.
QByteArray absoluteArgument(const QByteArray& argument);

class PlayerServer : public QObject {
    Q_OBJECT
public:
    explicit PlayerServer(QObject* parent = nullptr);

    enum class Start { Listening, HandedOver, Failed };
    // Hands `argument` to a running player, or else becomes the one that
    // listens. A lock file keeps two starts from both deciding to listen.
    Start start(const QByteArray& argument);

Q_SIGNALS:
    void argumentReceived(const QByteArray& argument);

private:
    void acceptConnection();
    QLocalServer* server_ = nullptr;
};

} // namespace tm2::winplay3
