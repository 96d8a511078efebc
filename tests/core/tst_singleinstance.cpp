#include "core/SingleInstance.h"
#include "core/fs/PathCodec.h"
#include "support/ForeignListener.h"
#include "support/TestUsers.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;

namespace {

// How the program frames a message on the socket.
QByteArray framed(const QByteArray& message) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << message;
    return bytes;
}

// A local socket bound at `path` with nobody listening, as a program that
// died leaves it.
bool leaveDeadSocket(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Connects to `path`, sends `bytes` and closes, in plain system calls (for
// a child process); 0 when all was sent.
int connectAndSend(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 2;
    const bool sent =
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    ::close(fd);
    return sent ? 0 : 3;
}

bool chown(const QString& path, const TestUser& user) {
    return ::lchown(pathToBytes(path).constData(), user.uid, user.gid) == 0;
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(pathToBytes(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets XDG_RUNTIME_DIR for one test and puts the old value back.
class RuntimeFolderVariable {
public:
    explicit RuntimeFolderVariable(const QByteArray& value) : saved_(qgetenv("XDG_RUNTIME_DIR")) {
        if (value.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);
    }
    ~RuntimeFolderVariable() {
        if (saved_.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved_);
    }
    RuntimeFolderVariable(const RuntimeFolderVariable&) = delete;
    RuntimeFolderVariable& operator=(const RuntimeFolderVariable&) = delete;

private:
    QByteArray saved_;
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The second start hands its message over whole (also one larger than
    // a socket buffer, and bytes that are not UTF-8) and is answered at
    // once; the first keeps listening.
    void aLaterStartHandsItsMessageOver_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a path") << QByteArray("/music/caf\xe9.mp3");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("larger than a buffer") << QByteArray(600000, 'x');
    }
    void aLaterStartHandsItsMessageOver() {
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString socket = dir.filePath(QStringLiteral("program.socket"));
        SingleInstance first(socket);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QCOMPARE(first.start("the first start's own"), SingleInstance::Start::Listening);
        QVERIFY(received.isEmpty());

        for (int start = 0; start < 2; ++start) {
            std::atomic<int> result = -1;
            qint64 took = -1;
            // The later start runs in a thread of its own, as in a process of
            // its own, so that the listener's events can run meanwhile.
            std::thread later([&] {
                QElapsedTimer clock;
                clock.start();
                SingleInstance second(socket);
                result = int(second.start(message));
                took = clock.elapsed();
            });
            QTRY_VERIFY(result != -1);
            later.join();
            QCOMPARE(result.load(), int(SingleInstance::Start::HandedOver));
            QCOMPARE(received.size(), start + 1);
            QCOMPARE(received.at(start).at(0).toByteArray(), message);
            QVERIFY2(took < 2500, qPrintable(QString::number(took)));
        }
    }

    // What a program that ended without closing its socket leaves, or a
    // file of the user's own at the socket's name, is replaced.
    void aLeftoverAtTheSocketsNameIsReplaced_data() {
        QTest::addColumn<bool>("deadSocket");
        QTest::newRow("socket nobody listens on") << true;
        QTest::newRow("plain file") << false;
    }
    void aLeftoverAtTheSocketsNameIsReplaced() {
        QFETCH(bool, deadSocket);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString socket = dir.filePath(QStringLiteral("program.socket"));
        if (deadSocket) {
            QVERIFY(leaveDeadSocket(pathToBytes(socket)));
        } else {
            QFile file(socket);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QElapsedTimer clock;
        clock.start();
        SingleInstance first(socket);
        QCOMPARE(first.start({}), SingleInstance::Start::Listening);
        QVERIFY(clock.elapsed() < 2000);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        std::atomic<int> result = -1;
        std::thread later([&] { result = int(handOver(socket, "later", 3000)); });
        QTRY_VERIFY(result != -1);
        later.join();
        QCOMPARE(result.load(), int(HandOver::Delivered));
        QTRY_COMPARE(received.size(), 1);
    }

    // A listener of another user at the socket's name is told nothing:
    // the start fails instead of handing over.
    void aListenerOfAnotherUserGetsNothing() {
        const std::optional<TestUser> other = otherUser();
        if (!other)
            QSKIP("needs root and the user tm2other (scripts/make-test-users.sh)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(chown(dir.path(), *other));
        const QString socket = dir.filePath(QStringLiteral("program.socket"));
        ForeignListener listener;
        QVERIFY(listener.start(*other, {pathToBytes(socket)}));

        QCOMPARE(handOver(socket, "secret", 3000), HandOver::OtherUser);
        SingleInstance start(socket);
        QCOMPARE(start.start("secret"), SingleInstance::Start::Failed);
        QVERIFY(start.failure().contains(QStringLiteral("another user")));
        QCOMPARE(listener.finish(), 0);
    }

    // The listener drops another user's connection unread; its own user's
    // message, sent the same way, arrives.
    void aClientOfAnotherUserIsDropped_data() {
        QTest::addColumn<bool>("asOtherUser");
        QTest::addColumn<int>("expected");
        QTest::newRow("this user") << false << 1;
        QTest::newRow("another user") << true << 0;
    }
    void aClientOfAnotherUserIsDropped() {
        QFETCH(bool, asOtherUser);
        QFETCH(int, expected);
        const std::optional<TestUser> other = otherUser();
        if (!other)
            QSKIP("needs root and the user tm2other (scripts/make-test-users.sh)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Open to the other user, as a folder that is not private would be.
        QVERIFY(::chmod(pathToBytes(dir.path()).constData(), 0755) == 0);
        const QString socket = dir.filePath(QStringLiteral("program.socket"));
        SingleInstance first(socket);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QCOMPARE(first.start({}), SingleInstance::Start::Listening);
        QVERIFY(::chmod(pathToBytes(socket).constData(), 0777) == 0);

        const TestUser client = asOtherUser ? *other : TestUser{::geteuid(), ::getegid(), {}};
        const QByteArray path = pathToBytes(socket);
        const QByteArray bytes = framed("/home/victim/song.mp3");
        QCOMPARE(runAsUser(client, [&] { return connectAndSend(path, bytes); }), 0);
        if (expected > 0)
            QTRY_COMPARE(received.size(), expected);
        QTest::qWait(500);
        QCOMPARE(received.size(), expected);
    }

    // Without a runtime folder the socket's folder is made in the shared
    // temporary folder; whatever another user put there first, and a
    // folder others may enter, is refused rather than used.
    void theTemporaryFolderIsPrivateOrRefused_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("usable");
        QTest::newRow("nothing there: made") << "" << true;
        QTest::newRow("own private folder") << "own 0700" << true;
        QTest::newRow("own folder open to others") << "own 0777" << false;
        QTest::newRow("another user's folder") << "other 0700" << false;
        QTest::newRow("another user's open folder with a socket") << "other socket" << false;
        QTest::newRow("another user's plain file") << "other file" << false;
        QTest::newRow("link to a private folder") << "link" << false;
    }
    void theTemporaryFolderIsPrivateOrRefused() {
        QFETCH(QString, planted);
        QFETCH(bool, usable);
        const std::optional<TestUser> other = otherUser();
        if (!other)
            QSKIP("needs root and the user tm2other (scripts/make-test-users.sh)");
        RuntimeFolderVariable noRuntime{QByteArray()};
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(::chmod(pathToBytes(temp.path()).constData(), 01777) == 0);
        const QString folder = temp.filePath(QStringLiteral("winplay3-%1").arg(::geteuid()));
        const QByteArray bytes = pathToBytes(folder);
        if (planted.startsWith(QLatin1String("own"))) {
            QVERIFY(::mkdir(bytes.constData(), 0700) == 0);
            QVERIFY(::chmod(bytes.constData(),
                            planted.endsWith(QLatin1String("0777")) ? 0777 : 0700) == 0);
        } else if (planted == QLatin1String("other 0700") ||
                   planted == QLatin1String("other socket")) {
            QVERIFY(::mkdir(bytes.constData(), 0700) == 0);
            QVERIFY(chown(folder, *other));
            if (planted == QLatin1String("other socket")) {
                QVERIFY(::chmod(bytes.constData(), 0777) == 0);
                QVERIFY(leaveDeadSocket(bytes + "/winplay3.socket"));
            }
        } else if (planted == QLatin1String("other file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(chown(folder, *other));
        } else if (planted == QLatin1String("link")) {
            const QString target = temp.filePath(QStringLiteral("target"));
            QVERIFY(::mkdir(pathToBytes(target).constData(), 0700) == 0);
            QVERIFY(::symlink(pathToBytes(target).constData(), bytes.constData()) == 0);
        }
        const mode_t modeBefore = modeOf(folder);

        const InstanceFolder chosen =
            instanceFolder(QStringLiteral("unused"), QStringLiteral("winplay3"), temp.path());
        if (usable) {
            QCOMPARE(chosen.path, folder);
            QCOMPARE(modeOf(folder), mode_t{0700});
        } else {
            QCOMPARE(chosen.path, QString());
            QVERIFY2(chosen.refusal.startsWith(folder), qPrintable(chosen.refusal));
            QCOMPARE(modeOf(folder), modeBefore);
        }
    }

    // A private runtime folder comes first (the program's folder made in
    // it); one that others may enter does not count.
    void aPrivateRuntimeFolderComesFirst() {
        QTemporaryDir runtime;
        QTemporaryDir temp;
        QVERIFY(runtime.isValid() && temp.isValid());
        {
            RuntimeFolderVariable variable(pathToBytes(runtime.path()));
            const InstanceFolder inRuntime =
                instanceFolder(QStringLiteral("tumblemix2"), QStringLiteral("tm"), temp.path());
            QCOMPARE(inRuntime.path, runtime.filePath(QStringLiteral("tumblemix2")));
            QCOMPARE(modeOf(inRuntime.path), mode_t{0700});
            QCOMPARE(instanceFolder({}, QStringLiteral("tm"), temp.path()).path, runtime.path());
        }
        QVERIFY(::chmod(pathToBytes(runtime.path()).constData(), 0755) == 0);
        RuntimeFolderVariable variable(pathToBytes(runtime.path()));
        QCOMPARE(
            instanceFolder(QStringLiteral("tumblemix2"), QStringLiteral("tm"), temp.path()).path,
            temp.filePath(QStringLiteral("tm-%1").arg(::geteuid())));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
