/*
 * Keeps one player per user through a local socket. start holds a lock file while it tries to hand
 * the absolute argument to a listening player. Only when none acknowledges does it remove any
 * left-over socket file and listen itself. A listening player reads each connection's
 * length-framed argument, answers with the acknowledgement and emits the argument.
 */
#include "winplay3/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace tm2::winplay3 {

namespace {

constexpr int handOverTimeoutMs = 3000;
const QByteArray acknowledgement = QByteArrayLiteral("ok");

bool handOver(const QString& name, const QByteArray& argument) {
    QLocalSocket socket;
    socket.connectToServer(name);
    // Each wait below has its own 3000 ms limit; any timeout or a wrong reply makes start treat
    // the socket as abandoned.
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    // QDataStream frames the bytes with their length, so the receiver can tell when all of them
    // have come.
    stream << argument;
    socket.write(message);
    if (!socket.waitForBytesWritten(handOverTimeoutMs))
        return false;
    // The reply may arrive in pieces, so reading waits until both bytes are there.
    while (socket.bytesAvailable() < acknowledgement.size()) {
        if (!socket.waitForReadyRead(handOverTimeoutMs))
            return false;
    }
    return socket.read(acknowledgement.size()) == acknowledgement;
}

} // namespace

QString playerSocketName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/winplay3.socket");
    // The user id keeps users apart in the shared temporary folder.
    return QDir::tempPath() + QStringLiteral("/winplay3-%1.socket").arg(::getuid());
}

QByteArray absoluteArgument(const QByteArray& argument) {
    // An empty argument means none and stays empty; "x.mp3" run from /music becomes
    // "/music/x.mp3".
    if (argument.isEmpty() || argument.startsWith('/'))
        return argument;
    QByteArray absolute;
    if (char* cwd = ::getcwd(nullptr, 0)) {
        absolute = QByteArray(cwd);
        ::free(cwd);
    }
    return absolute + '/' + argument;
}

PlayerServer::PlayerServer(QObject* parent) : QObject(parent) {}

PlayerServer::Start PlayerServer::start(const QByteArray& argument) {
    const QString name = playerSocketName();
    QLockFile lock(name + QStringLiteral(".lock"));
    // Waits up to 6000 ms, twice the hand-over limit, for another start to finish its own
    // hand-over or to begin listening; the lock is released when start returns.
    if (!lock.tryLock(2 * handOverTimeoutMs))
        return Start::Failed;
    if (handOver(name, absoluteArgument(argument)))
        return Start::HandedOver;

    // Nobody answers: whatever socket file is there is left over.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name))
        return Start::Failed;
    connect(server_, &QLocalServer::newConnection, this, &PlayerServer::acceptConnection);
    return Start::Listening;
}

void PlayerServer::acceptConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream stream(socket);
            // Until the whole framed argument is in, the commit fails and the read rolls back, so
            // a later readyRead reads it again from its start.
            stream.startTransaction();
            QByteArray argument;
            stream >> argument;
            if (!stream.commitTransaction())
                return; // the rest is still on its way
            socket->write(acknowledgement);
            socket->flush();
            Q_EMIT argumentReceived(argument);
        });
    }
}

} // namespace tm2::winplay3
