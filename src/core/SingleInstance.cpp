#include "core/SingleInstance.h"

#include "core/fs/PathCodec.h"
#include "core/fs/Paths.h"
#include "core/fs/PrivateFolder.h"

#include "core/fs/UniqueFd.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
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

// The socket address of `path`; nothing when the name is too long for one.
std::optional<sockaddr_un> socketAddress(const QByteArray& path) {
    sockaddr_un address{};
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

sockaddr* asSocketAddress(sockaddr_un& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

// Waits until `fd` has one of `events`, until `deadline` at the latest.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready =
            ::poll(&watched, 1, deadline.remainingTime() < 0 ? -1 : int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

enum class Connected { Yes, NoListener, Failed };

// Connects the non-blocking `fd` to `address`. A listener whose queue is
// full is tried again until the deadline.
Connected connectTo(int fd, sockaddr_un& address, const QDeadlineTimer& deadline) {
    for (;;) {
        if (::connect(fd, asSocketAddress(address), sizeof address) == 0)
            return Connected::Yes;
        switch (errno) {
        case EINTR:
            continue;
        case ENOENT:
        case ECONNREFUSED:
            return Connected::NoListener;
        case EAGAIN:
            if (deadline.hasExpired())
                return Connected::Failed;
            ::usleep(5000);
            continue;
        default:
            return Connected::Failed;
        }
    }
}

// Sends all of `bytes`, waiting while the socket's buffer is full.
bool sendAll(int fd, const QByteArray& bytes, int timeoutMs) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, QDeadlineTimer(timeoutMs)))
                return false;
        } else {
            return false;
        }
    }
    return true;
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
    // Nobody can listen at a name too long for a socket address.
    std::optional<sockaddr_un> address = socketAddress(pathToBytes(socketPath));
    if (!address)
        return HandOver::NoListener;
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isOpen())
        return HandOver::Failed;
    switch (connectTo(socket.get(), *address, QDeadlineTimer(timeoutMs))) {
    case Connected::Yes:
        break;
    case Connected::NoListener:
        return HandOver::NoListener;
    case Connected::Failed:
        return HandOver::Failed;
    }
    // The listener's user as the kernel recorded it when it listened.
    if (!isThisUser(peerUser(socket.get())))
        return HandOver::OtherUser;
    QByteArray framed;
    QDataStream stream(&framed, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << message;
    if (!sendAll(socket.get(), framed, timeoutMs))
        return HandOver::Failed;
    QByteArray answer;
    while (answer.size() < acknowledgement.size()) {
        // Still connected: the message waits in the listener's queue until
        // its window can take it.
        if (!waitFor(socket.get(), POLLIN, QDeadlineTimer(timeoutMs)))
            return HandOver::Delivered;
        char bytes[16];
        const ssize_t n = ::recv(socket.get(), bytes, sizeof bytes, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return HandOver::Failed;
        answer.append(bytes, n);
    }
    return answer.first(acknowledgement.size()) == acknowledgement ? HandOver::Delivered
                                                                   : HandOver::Failed;
}

struct SingleInstance::Connection {
    UniqueFd socket;
    QSocketNotifier* readable = nullptr;
    QByteArray received;
};

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    connections_.clear();
    if (listener_ >= 0) {
        ::close(listener_);
        // The name goes with the listener, so a later start finds nobody
        // at once.
        ::unlink(pathToBytes(socketPath_).constData());
    }
}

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
    const QByteArray path = pathToBytes(socketPath_);
    std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) {
        failure_ = QStringLiteral("%1: %2").arg(socketPath_, qt_error_string(ENAMETOOLONG));
        return Start::Failed;
    }
    ::unlink(path.constData());
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener.isOpen() ||
        ::bind(listener.get(), asSocketAddress(*address), sizeof *address) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0) {
        failure_ = QStringLiteral("%1: %2").arg(socketPath_, qt_error_string(errno));
        return Start::Failed;
    }
    listener_ = listener.release();
    listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return Start::Listening;
}

void SingleInstance::acceptConnections() {
    for (;;) {
        UniqueFd socket(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket.isOpen()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none left waiting, or none to be had now
        }
        // Another user's connection is dropped before a byte is read.
        if (!isThisUser(peerUser(socket.get())))
            continue;
        const int fd = socket.get();
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        connection->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(connection->readable, &QSocketNotifier::activated, this,
                [this, fd] { readMessage(fd); });
        connections_[fd] = std::move(connection);
        readMessage(fd);
    }
}

void SingleInstance::readMessage(int socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    QByteArray& received = found->second->received;
    bool ended = false;
    for (;;) {
        char bytes[65536];
        const ssize_t n = ::recv(socket, bytes, sizeof bytes, 0);
        if (n > 0) {
            received.append(bytes, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended = n == 0 || errno != EAGAIN;
        break;
    }

    QDataStream stream(received);
    stream.setVersion(streamVersion);
    QByteArray message;
    stream >> message;
    if (stream.status() != QDataStream::Ok) {
        // The rest may still be on its way, unless the other end has gone;
        // what cannot be a message of ours is dropped.
        if (ended || stream.status() != QDataStream::ReadPastEnd)
            dropConnection(socket);
        return;
    }
    // One message a connection.
    ::send(socket, acknowledgement.constData(), size_t(acknowledgement.size()),
           MSG_NOSIGNAL | MSG_DONTWAIT);
    dropConnection(socket);
    Q_EMIT messageReceived(message);
}

void SingleInstance::dropConnection(int socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    // The notifier may be the one whose signal runs now.
    found->second->readable->setEnabled(false);
    found->second->readable->deleteLater();
    connections_.erase(found);
}

} // namespace tm2
