/*
 * Walks a path's symbolic links one hop at a time with lstat and readlink. Each link is checked
 * with mayFollow before it is read. The walk returns the first name that is not a link or does not
 * exist yet.
 */
#include "core/fs/ProtectedLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tm2 {

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int MaxLinks = 40;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// In a folder of mode 1777 owned by root, another user's link is refused: both bits are set and
// the owners differ.
bool mayFollow(const QByteArray& link, const struct stat& linkInfo) {
    if (linkInfo.st_uid == ::geteuid())
        return true;
    struct stat folder {};
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return false;
    constexpr mode_t stickyAndOpen = S_ISVTX | S_IWOTH;
    return (folder.st_mode & stickyAndOpen) != stickyAndOpen || folder.st_uid == linkInfo.st_uid;
}

std::optional<QByteArray> readLink(const QByteArray& link, off_t sizeHint) {
    // A 10-byte target fits the first 256-byte buffer. A result that fills the whole buffer may be
    // cut off, so the buffer doubles and the read is repeated.
    QByteArray target(qMax<qsizetype>(sizeHint, 255) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t n =
            ::readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n < 0)
            return std::nullopt;
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        // Cut off: the link grew since it was looked at.
        target.resize(target.size() * 2);
    }
}

} // namespace

std::optional<QByteArray> followProtectedLinks(const QByteArray& path) {
    QByteArray current = path;
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0)
            return errno == ENOENT ? std::optional(current) : std::nullopt;
        if (!S_ISLNK(info.st_mode))
            return current;
        if (!mayFollow(current, info))
            return std::nullopt;
        const auto target = readLink(current, info.st_size);
        if (!target || target->isEmpty())
            return std::nullopt;
        // A relative target is read against the link's folder: "../x" in "/h/u/s" gives
        // "/h/u/../x".
        current = target->startsWith('/') ? *target : folderOf(current) + '/' + *target;
    }
    return std::nullopt;
}

} // namespace tm2
