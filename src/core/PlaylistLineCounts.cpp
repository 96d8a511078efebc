#include "core/PlaylistLineCounts.h"

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "core/fs/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tm2 {

namespace {

constexpr size_t PieceSize = 64 * 1024;

const char* findByte(const char* from, const char* end, char c) {
    return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(end - from)));
}

// Counts the line ends of a file given piece by piece: a carriage return
// ends a line, and so does a line feed unless a carriage return stands right
// before it, also in the piece before.
class LineEndCounter {
public:
    void add(const char* data, size_t size) {
        if (size == 0)
            return;
        const char* end = data + size;
        for (const char* p = data; (p = findByte(p, end, '\r')); ++p)
            ++lineEnds_;
        for (const char* p = data; (p = findByte(p, end, '\n')); ++p) {
            if (!(p == data ? afterCarriageReturn_ : p[-1] == '\r'))
                ++lineEnds_;
        }
        const char last = end[-1];
        afterCarriageReturn_ = last == '\r';
        endsOpen_ = last != '\r' && last != '\n';
    }
    // A last line without an end counts too.
    qint64 lines() const { return lineEnds_ + (endsOpen_ ? 1 : 0); }

private:
    qint64 lineEnds_ = 0;
    bool afterCarriageReturn_ = false;
    bool endsOpen_ = false;
};

std::optional<qint64> countLines(int fd) {
    std::array<char, PieceSize> piece{};
    LineEndCounter counter;
    for (;;) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return counter.lines();
        counter.add(piece.data(), static_cast<size_t>(n));
    }
}

UniqueFd openRegularFile(QStringView path, struct stat& info) {
    // Non-blocking, so that a named pipe of a playlist's name cannot hang.
    UniqueFd fd(openPath(path, O_RDONLY | O_NONBLOCK));
    if (fd.isOpen() && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)))
        fd.reset();
    return fd;
}

} // namespace

std::optional<qint64> PlaylistLineCounts::count(const QString& path) {
    // Looking the file up by name reads nothing; only a file that changed
    // since its count was taken is opened and read again.
    const std::optional<struct stat> found = statPath(path);
    if (!found || !S_ISREG(found->st_mode))
        return std::nullopt;
    struct stat info = *found;
    const auto known = counts_.constFind(path);
    if (known != counts_.cend() && known->size == info.st_size &&
        known->modifiedSeconds == info.st_mtim.tv_sec &&
        known->modifiedNanoseconds == info.st_mtim.tv_nsec)
        return known->lines;

    const UniqueFd fd = openRegularFile(path, info);
    if (!fd.isOpen())
        return std::nullopt;
    const auto lines = countLines(fd.get());
    if (!lines)
        return std::nullopt;
    counts_.insert(path, Count{.size = info.st_size,
                               .modifiedSeconds = info.st_mtim.tv_sec,
                               .modifiedNanoseconds = info.st_mtim.tv_nsec,
                               .lines = *lines});
    return lines;
}

} // namespace tm2
