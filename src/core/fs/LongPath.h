#pragma once

#include "core/fs/UniqueFd.h"

#include <sys/stat.h>

namespace tm2 {

// The system takes a path of at most PATH_MAX - 1 bytes in one call. A
// longer one is reached a piece at a time: the folders of its leading part
// are opened in pieces that fit, each relative to the one before, and the
// rest of the path is named relative to the last of them. Links are
// followed in those folders as the system follows them in the folders of a
// path it takes whole, so the path means what it would mean in one call.
class PathAt {
public:
    // `path` as openat takes it: relative to `folderFd` (or to the working
    // folder with AT_FDCWD) unless it starts with "/". It must outlive this
    // object. A path that fits is taken as it is, and nothing is opened.
    PathAt(int folderFd, const char* path);

    // False, with errno set, when a folder on the way cannot be opened or a
    // single name is too long for any call.
    bool isValid() const { return valid_; }
    // The folder and the name to hand to the *at() call.
    int folder() const { return folder_; }
    const char* name() const { return name_; }

private:
    UniqueFd owned_;
    int folder_;
    const char* name_;
    bool valid_ = true;
};

// fstatat() and faccessat() of a path of any length; `flags` as fstatat
// takes them (AT_SYMLINK_NOFOLLOW for the link itself). The access check
// uses the ids the process acts with.
bool statAnyLength(int folderFd, const char* path, struct stat& info, int flags = 0);
bool accessAnyLength(int folderFd, const char* path, int mode);

// mkdirat() of a path of any length (the folders above it must be there).
bool makeFolderAnyLength(int folderFd, const char* path, mode_t mode);

} // namespace tm2
