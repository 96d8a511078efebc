#include "platform/ProcessLauncher.h"

#include "core/fs/PathCodec.h"
#include "core/fs/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tm2 {

namespace {

// The program's bytes as exec takes them: a name without "/" is found on
// PATH, as a shell or QProcess would find it; empty when it is not there.
QByteArray programBytes(const QString& program) {
    if (program.contains(QLatin1Char('/')))
        return pathToBytes(program);
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? QByteArray() : pathToBytes(found);
}

// In the started process: signals it should see as a fresh program does.
// Ignored signals and the blocked mask survive exec.
void resetSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (const int signal : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void writeAll(int fd, const void* data, size_t size) {
    while (::write(fd, data, size) < 0 && errno == EINTR) {
    }
}

} // namespace

bool ProcessLauncher::start(const QString& program, const QStringList& arguments) {
    const QByteArray path = programBytes(program);
    if (path.isEmpty())
        return false;
    // Everything exec needs is made before fork: the child of a program
    // with threads may only make async-signal-safe calls.
    QList<QByteArray> argumentBytes{path};
    for (const QString& argument : arguments)
        argumentBytes.append(pathToBytes(argument));
    std::vector<char*> argv;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    // The exec's outcome comes back through a pipe that exec closes: end of
    // file is success, an errno value is failure.
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    // Two forks: the middle process ends at once, so the program is
    // adopted by init and never stays behind as our zombie.
    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        ::setsid();
        const pid_t programPid = ::fork();
        if (programPid == 0) {
            resetSignals();
            ::execv(argv[0], argv.data());
            const int error = errno;
            writeAll(writeEnd.get(), &error, sizeof error);
            ::_exit(127);
        }
        if (programPid < 0) {
            const int error = errno;
            writeAll(writeEnd.get(), &error, sizeof error);
        }
        ::_exit(0);
    }
    writeEnd.reset();
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }

    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

} // namespace tm2
