#include "core/fs/LongPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tm2 {

namespace {

// The longest path one call takes, without its closing NUL.
constexpr std::size_t LongestPath = PATH_MAX - 1;

} // namespace

PathAt::PathAt(int folderFd, const char* path) : folder_(folderFd), name_(path) {
    while (std::strlen(name_) > LongestPath) {
        // The longest leading piece that fits and ends before a "/".
        const auto* slash = static_cast<const char*>(::memrchr(name_, '/', LongestPath));
        if (slash == nullptr) {
            errno = ENAMETOOLONG;
            valid_ = false;
            return;
        }
        const std::string piece(name_, slash == name_ ? 1 : std::size_t(slash - name_));
        // O_PATH asks only for the search right that a lookup through the
        // folder needs anyway, not for the right to read it.
        int next;
        do {
            next = ::openat(folder_, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        } while (next < 0 && errno == EINTR);
        if (next < 0) {
            valid_ = false;
            return;
        }
        owned_.reset(next);
        folder_ = next;
        name_ = slash;
        while (*name_ == '/')
            ++name_;
    }
    // "folder/" names the folder itself.
    if (*name_ == '\0' && name_ != path)
        name_ = ".";
}

bool statAnyLength(int folderFd, const char* path, struct stat& info, int flags) {
    const PathAt at(folderFd, path);
    return at.isValid() && ::fstatat(at.folder(), at.name(), &info, flags) == 0;
}

bool accessAnyLength(int folderFd, const char* path, int mode) {
    const PathAt at(folderFd, path);
    // Judged by the ids the process acts with (AT_EACCESS), as its opens
    // will be, not by the ids it was started with.
    return at.isValid() && ::faccessat(at.folder(), at.name(), mode, AT_EACCESS) == 0;
}

bool makeFolderAnyLength(int folderFd, const char* path, mode_t mode) {
    const PathAt at(folderFd, path);
    return at.isValid() && ::mkdirat(at.folder(), at.name(), mode) == 0;
}

} // namespace tm2
