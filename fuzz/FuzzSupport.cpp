/*
 * Gives each fuzzing process one scratch folder, made on the first call to instance(), in
 * TM2_FUZZ_DIR when that is set and not empty, else in /dev/shm when it is writable, else in /tmp.
 * The make methods create entries with raw POSIX calls and record their full paths: files, pipes
 * and links in made_, folders in folders_. clear() removes what was recorded, so a target calls it
 * once it is done with an input. readWholeFile reads a file to its end with plain read calls.
 */
#include "FuzzSupport.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2::fuzz {

Scratch& Scratch::instance() {
    static Scratch scratch;
    return scratch;
}

Scratch::Scratch() {
    // Memory-backed unless told otherwise: saves wait for the disk, and the
    // targets save thousands of files a second.
    const char* base = std::getenv("TM2_FUZZ_DIR");
    if (base == nullptr || *base == '\0')
        base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    QByteArray pattern = QByteArray(base) + "/tm2-fuzz-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so afterwards pattern holds the name of the folder it
    // made. No target can run without the folder, hence the abort.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder_ = pattern;
}

Scratch::~Scratch() {
    clear();
    ::rmdir(folder_.constData());
}

bool Scratch::writeFile(const QByteArray& name, const QByteArray& bytes) {
    const QByteArray full = path(name);
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The path is recorded as soon as the open succeeds, before the write, so a file left by a
    // short write is still removed by clear().
    made_.push_back(full);
    const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
    // Empty bytes write 0 and count as success. A failed write returns -1, which equals no size.
    return written == bytes.size();
}

bool Scratch::makeFifo(const QByteArray& name) {
    const QByteArray full = path(name);
    if (::mkfifo(full.constData(), 0644) != 0)
        return false;
    made_.push_back(full);
    return true;
}

bool Scratch::makeLink(const QByteArray& name, const QByteArray& target) {
    const QByteArray full = path(name);
    if (::symlink(target.constData(), full.constData()) != 0)
        return false;
    made_.push_back(full);
    return true;
}

bool Scratch::makeFolder(const QByteArray& name) {
    const QByteArray full = path(name);
    if (::mkdir(full.constData(), 0755) != 0)
        return false;
    folders_.push_back(full);
    return true;
}

void Scratch::clear() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        ::unlink(it->constData());
    // Folders go after the files they may hold, newest first, so a subfolder is removed before its
    // parent. rmdir fails without notice on a folder that still holds unrecorded entries.
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        ::rmdir(it->constData());
    made_.clear();
    folders_.clear();
}

QByteArray readWholeFile(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t got;
    // An interrupted read is retried. The loop ends at end of file (0) or on any other error,
    // keeping the bytes already read.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

} // namespace tm2::fuzz
