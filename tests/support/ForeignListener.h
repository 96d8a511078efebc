#pragma once

// Another user's process listening on local sockets where a program of the
// test's user may look for its own: what it would be handed.

#include "support/TestUsers.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tm2::test {

class ForeignListener {
public:
    ForeignListener() = default;
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;
    ~ForeignListener() { finish(); }

    // Forks a process that becomes `user`, listens at each of
    // `socketPaths` (in folders the user may write) and answers "ok" to
    // whatever it is sent, as a running program would. True once it
    // listens.
    bool start(const TestUser& user, const QList<QByteArray>& socketPaths) {
        int ready[2];
        int stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0)
            return false;
        child_ = ::fork();
        if (child_ < 0)
            return false;
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                ::setresuid(user.uid, user.uid, user.uid) != 0)
                ::_exit(126);
            ::_exit(listen(socketPaths, ready[1], stop[0]));
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char byte = 0;
        const bool listening = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return listening;
    }

    // Stops the listener: 1 when anything reached it, 0 when nothing did,
    // something else when it failed.
    int finish() {
        if (child_ <= 0)
            return -1;
        ::close(stop_);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // The child's work, in plain system calls.
    static int listen(const QList<QByteArray>& socketPaths, int ready, int stop) {
        pollfd watched[8];
        nfds_t count = 0;
        for (const QByteArray& path : socketPaths) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (fd < 0 || size_t(path.size()) >= sizeof address.sun_path || count >= 7)
                return 125;
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            ::unlink(path.constData());
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::chmod(path.constData(), 0777) != 0 || ::listen(fd, 8) != 0)
                return 124;
            watched[count++] = {fd, POLLIN, 0};
        }
        watched[count++] = {stop, POLLIN, 0};
        if (::write(ready, "r", 1) != 1)
            return 123;
        bool received = false;
        for (;;) {
            if (::poll(watched, count, 60000) <= 0 || watched[count - 1].revents != 0)
                break; // told to stop, or left alone too long
            for (nfds_t i = 0; i + 1 < count; ++i) {
                if ((watched[i].revents & POLLIN) == 0)
                    continue;
                const int connection = ::accept(watched[i].fd, nullptr, nullptr);
                if (connection < 0)
                    continue;
                pollfd incoming{connection, POLLIN, 0};
                char buffer[4096];
                if (::poll(&incoming, 1, 2000) > 0 &&
                    ::read(connection, buffer, sizeof buffer) > 0) {
                    received = true;
                    (void)::send(connection, "ok", 2, MSG_NOSIGNAL);
                }
                ::close(connection);
            }
        }
        return received ? 1 : 0;
    }

    pid_t child_ = -1;
    int stop_ = -1;
};

} // namespace tm2::test
