#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace tm2 {

// One running copy of a program for each user (and for whatever the socket
// stands for). The first start listens on a local socket in a private
// folder; a later start hands its message to it and ends. Both ends make
// sure the other is this same user, so nothing is handed to, or taken
// from, a socket that someone else controls.

// The private folder a program keeps its socket and lock in, or why there
// is none.
struct InstanceFolder {
    QString path; // empty when refused
    QString refusal;
};

// `runtimeName` in $XDG_RUNTIME_DIR (the runtime folder itself when
// `runtimeName` is empty) when the runtime folder is private; otherwise
// "<program>-<uid>" in the temporary folder ($TMPDIR when absolute, else
// /tmp), as tmux keeps its sockets. A missing folder is made 0700; one that
// is another user's, open to others, a link or no folder is refused.
InstanceFolder instanceFolder(const QString& runtimeName, const QString& program);
// The same with the temporary folder given.
InstanceFolder instanceFolder(const QString& runtimeName, const QString& program,
                              const QString& temporaryFolder);

// The (effective) user at the other end of a connected local socket;
// nothing when it cannot be told.
std::optional<uid_t> peerUser(int socketDescriptor);

enum class HandOver {
    Delivered,  // the listener has the message
    NoListener, // nobody listens there
    OtherUser,  // the listener is someone else: nothing was sent
    Failed,
};

// Hands `message` to the program listening at `socketPath` when that
// program is this user's. A listener that takes the message but does not
// answer within `timeoutMs` (its window busy) counts as having it.
HandOver handOver(const QString& socketPath, const QByteArray& message, int timeoutMs);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket at `socketPath`, its lock file beside it.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Start { Listening, HandedOver, Failed };
    // Hands `message` to the running program, or else becomes the one that
    // listens. The lock keeps two starts at the same moment from both
    // deciding to listen.
    Start start(const QByteArray& message);
    // Why start() failed, for a note to the user.
    QString failure() const { return failure_; }

Q_SIGNALS:
    // A message from a later start of this user's.
    void messageReceived(const QByteArray& message);

private:
    // A connection whose message is still arriving.
    struct Connection;

    void acceptConnections();
    void readMessage(int socket);
    void dropConnection(int socket);

    QString socketPath_;
    int listener_ = -1;
    QSocketNotifier* listening_ = nullptr;
    std::map<int, std::unique_ptr<Connection>> connections_;
    QString failure_;
};

} // namespace tm2
