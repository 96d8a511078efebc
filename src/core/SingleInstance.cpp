#include "core/SingleInstance.h"

#include "core/fs/PathCodec.h"
#include "core/fs/Paths.h"
#include "core/fs/PrivateFolder.h"

#include <QDataStream>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <unistd.h>

namespace tm2 {

namespace {

constexpr int handOverTimeoutMs = 3000;
const QByteArray acknowledgement = QByteArrayLiteral("ok");
// Both ends frame the message the same way whatever Qt each was built with.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

QString temporaryFolder() {
    const QString folder = pathFromBytes(qgetenv("TMPDIR"));
    return folder.startsWith(u'/') ? folder : QStringLiteral("/tmp");
}

bool isThisUser(const std::optional<uid_t>& user) {
    return user && *user == ::geteuid();
}

} // namespace

InstanceFolder instanceFolder(const QString& runtimeName, const QString& program) {
    return instanceFolder(runtimeName, program, temporaryFolder());
}

InstanceFolder instanceFolder(const QString& runtimeName, const QString& program,
                              const QString& temporaryFolder) {
    QString folder;
    if (const std::optional<QString> runtime = userRuntimeFolder())
        folder = runtimeName.isEmpty() ? *runtime : folderFilePath(*runtime, runtimeName);
    else
        folder =
            folderFilePath(temporaryFolder, QStringLiteral("%1-%2").arg(program).arg(::geteuid()));
    const PrivateFolderCheck check = makePrivateFolder(folder);
    if (check != PrivateFolderCheck::Ok)
        return {{}, QStringLiteral("%1: %2").arg(folder, describePrivateFolderCheck(check))};
    // Qt's socket and lock classes encode their names as UTF-8 text; a name
    // that is not would reach another file.
    if (QFile::encodeName(folder) != pathToBytes(folder))
        return {{}, QStringLiteral("%1: its name is not UTF-8").arg(folder)};
    return {folder, {}};
}

std::optional<uid_t> peerUser(int socketDescriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (socketDescriptor < 0 ||
        ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

HandOver handOver(const QString& socketPath, const QByteArray& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ServerNotFoundError ||
                       error == QLocalSocket::ConnectionRefusedError
                   ? HandOver::NoListener
                   : HandOver::Failed;
    }
    // The listener's user as the kernel recorded it when it listened.
    if (!isThisUser(peerUser(static_cast<int>(socket.socketDescriptor())))) {
        socket.abort();
        return HandOver::OtherUser;
    }
    QByteArray framed;
    QDataStream stream(&framed, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << message;
    socket.write(framed);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return HandOver::Failed;
    }
    while (socket.bytesAvailable() < acknowledgement.size()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            // Still connected: the message waits in the listener's queue
            // until its window can take it.
            return socket.state() == QLocalSocket::ConnectedState ? HandOver::Delivered
                                                                  : HandOver::Failed;
        }
    }
    return socket.read(acknowledgement.size()) == acknowledgement ? HandOver::Delivered
                                                                  : HandOver::Failed;
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::start(const QByteArray& message) {
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    if (!lock.tryLock(2 * handOverTimeoutMs)) {
        failure_ = QStringLiteral("%1.lock is held by another start").arg(socketPath_);
        return Start::Failed;
    }
    switch (handOver(socketPath_, message, handOverTimeoutMs)) {
    case HandOver::Delivered:
        return Start::HandedOver;
    case HandOver::OtherUser:
        failure_ = QStringLiteral("%1 belongs to another user").arg(socketPath_);
        return Start::Failed;
    case HandOver::Failed:
        failure_ = QStringLiteral("%1 does not take the hand-over").arg(socketPath_);
        return Start::Failed;
    case HandOver::NoListener:
        break;
    }

    // Nobody listens: whatever is at the socket's name is left over, and the
    // lock keeps any other start away while it is replaced.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    if (!server_->listen(socketPath_)) {
        failure_ = QStringLiteral("%1: %2").arg(socketPath_, server_->errorString());
        delete server_;
        server_ = nullptr;
        return Start::Failed;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return Start::Listening;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Another user's connection is dropped before a byte is read.
        if (!isThisUser(peerUser(static_cast<int>(socket->socketDescriptor())))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket) {
    QDataStream stream(socket);
    stream.setVersion(streamVersion);
    stream.startTransaction();
    QByteArray message;
    stream >> message;
    if (!stream.commitTransaction()) {
        if (stream.status() != QDataStream::ReadPastEnd)
            socket->abort(); // not a message of ours
        return;              // else the rest is still on its way
    }
    // One message a connection.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(acknowledgement);
    socket->flush();
    Q_EMIT messageReceived(message);
}

} // namespace tm2
