#include "selector/RecursiveGet.h"

#include "core/FileNameRules.h"
#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "core/fs/Paths.h"
#include "core/fs/UniqueFd.h"
#include "playlist/Numbering.h"
#include "playlist/Rebuild.h"
#include "playlist/Statistics.h"
#include "selector/Adding.h"
#include "selector/FolderFiles.h"
#include "selector/FolderListing.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2 {

namespace {

constexpr qint64 EventInterval = 20; // ms
// Files walked between two looks at the clock.
constexpr int EntriesPerClockCheck = 16;
// Folders a walk keeps open on its way down. A deeper walk closes the ones
// above and opens them again on its way back up, so a tree of any depth
// takes no more descriptors than this.
constexpr std::size_t OpenLevels = 16;

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

UniqueFd openFolder(int parentFd, const char* name, int flags) {
    return openRetrying(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

QString decodedName(std::string_view name) {
    return pathFromBytes(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
}

// The folder path (ending in "/") and the name in one string; most names
// are plain ASCII and need no decoding.
QString pathOf(const QString& prefix, std::string_view name) {
    if (!std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; }))
        return prefix + decodedName(name);
    QString path(prefix.size() + static_cast<qsizetype>(name.size()), Qt::Uninitialized);
    QChar* out = std::copy(prefix.begin(), prefix.end(), path.data());
    std::transform(name.begin(), name.end(), out, [](char c) { return QLatin1Char(c); });
    return path;
}

} // namespace

// One folder on the walk's way down.
struct SongWalk::Level {
    // The folder's stream as it was read, or the folder opened again on the
    // way back up; neither while it is closed.
    std::unique_ptr<DIR, FolderCloser> stream;
    UniqueFd reopened;
    dev_t device = 0;
    ino_t inode = 0;
    // The length of the walk's path (ending in "/") at this folder; the
    // path itself is kept once for the whole way down.
    qsizetype pathLength = 0;
    QStringList subfolders;
    qsizetype nextSubfolder = 0;

    bool isOpen() const { return stream || reopened.isOpen(); }
    int fd() const { return stream ? ::dirfd(stream.get()) : reopened.get(); }
    void close() {
        stream.reset();
        reopened.reset();
    }
};

SongWalk::SongWalk(PlaylistTable& playlist, GatherEvents& events)
    : playlist_(playlist), events_(events) {
    // A gather may fill the table; room for every row up front spares the
    // table's moves to ever larger blocks. Pages of the block are only
    // taken as rows fill them.
    playlist_.reserve(MaxTableRows);
    sinceEvents_.start();
}

bool SongWalk::hasWalkedVolumeOf(const QString& folder) const {
    const std::optional<struct stat> info = statPath(folder);
    return info && volumes_.count(info->st_dev) > 0;
}

WalkEnd SongWalk::walk(const QString& folder) {
    if (stopped_)
        return WalkEnd::Stopped;
    // The folder the walk starts from is taken as it is named, link or not.
    UniqueFd fd = openFolder(AT_FDCWD, pathToBytes(folder).constData(), 0);
    if (!fd.isOpen())
        return WalkEnd::Complete;
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !visited_.insert({info.st_dev, info.st_ino}).second)
        return WalkEnd::Complete;
    volumes_.insert(info.st_dev);
    return walkTree(std::move(fd), folder, info);
}

bool SongWalk::keepGoing() {
    if (++entriesSinceClock_ < EntriesPerClockCheck)
        return !stopped_;
    entriesSinceClock_ = 0;
    if (!stopped_ && sinceEvents_.elapsed() >= EventInterval) {
        stopped_ = !events_.letEventsRun();
        sinceEvents_.restart();
    }
    return !stopped_;
}

WalkEnd SongWalk::walkTree(UniqueFd top, const QString& path, const struct stat& topInfo) {
    const dev_t volume = topInfo.st_dev;
    QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    Levels levels;
    WalkEnd end = enterFolder(std::move(top), topInfo, prefix, levels);
    while (end == WalkEnd::Complete && !levels.empty()) {
        const std::size_t depth = levels.size();
        Level& level = levels.back();
        if (level.nextSubfolder == level.subfolders.size()) {
            // Back up to the folder above, which may have been closed on
            // the way down.
            if (depth > 1) {
                Level& above = levels[depth - 2];
                prefix.truncate(above.pathLength);
                if (!above.isOpen() && !reopen(above, level.isOpen() ? level.fd() : -1, prefix))
                    above.nextSubfolder = above.subfolders.size();
            }
            levels.pop_back();
            if (!keepGoing())
                end = WalkEnd::Stopped;
            continue;
        }

        const QString& name = level.subfolders.at(level.nextSubfolder++);
        // O_NOFOLLOW: a folder replaced by a link since it was listed is
        // not entered either.
        UniqueFd childFd = openFolder(level.fd(), pathToBytes(name).constData(), O_NOFOLLOW);
        if (!childFd.isOpen())
            continue;
        struct stat info;
        if (::fstat(childFd.get(), &info) != 0 || info.st_dev != volume ||
            !visited_.insert({info.st_dev, info.st_ino}).second)
            continue;
        prefix += name;
        prefix += QLatin1Char('/');
        // Only the deepest levels keep their folders open.
        if (depth >= OpenLevels)
            levels[depth - OpenLevels].close();
        end = enterFolder(std::move(childFd), info, prefix, levels);
        // A folder that could not be read left no level behind.
        if (levels.size() == depth)
            prefix.truncate(levels.back().pathLength);
    }
    return end;
}

WalkEnd SongWalk::enterFolder(UniqueFd fd, const struct stat& info, const QString& prefix,
                              Levels& levels) {
    std::unique_ptr<DIR, FolderCloser> folder(::fdopendir(fd.get()));
    if (!folder)
        return keepGoing() ? WalkEnd::Complete : WalkEnd::Stopped;
    // The folder stream owns the descriptor from here on.
    fd.release();
    QStringList songs;
    songs.reserve(64);
    QStringList subfolders;
    const bool read = readFolder(
        folder.get(),
        [&](std::string_view name) {
            if (isGatheredFileName(name))
                songs.append(pathOf(prefix, name));
        },
        [&](std::string_view name) { subfolders.append(decodedName(name)); });
    // A folder that cannot be read is passed over, songs and subfolders alike.
    if (!read)
        return keepGoing() ? WalkEnd::Complete : WalkEnd::Stopped;

    order_.sortByTail(songs, prefix.size());
    for (QString& song : songs) {
        if (playlist_.isFull())
            return WalkEnd::PlaylistFull;
        playlist_.append(PlaylistRow{.path = std::move(song)});
        if (!keepGoing())
            return WalkEnd::Stopped;
    }
    order_.sort(subfolders);
    levels.push_back(Level{.stream = std::move(folder),
                           .reopened = {},
                           .device = info.st_dev,
                           .inode = info.st_ino,
                           .pathLength = prefix.size(),
                           .subfolders = std::move(subfolders)});
    return WalkEnd::Complete;
}

bool SongWalk::reopen(Level& level, int childFd, const QString& path) {
    const auto isLevelFolder = [&level](const UniqueFd& fd) {
        struct stat info;
        return fd.isOpen() && ::fstat(fd.get(), &info) == 0 && info.st_dev == level.device &&
               info.st_ino == level.inode;
    };
    UniqueFd fd;
    if (childFd >= 0)
        fd = openFolder(childFd, "..", 0);
    if (!isLevelFolder(fd))
        fd = openFolder(AT_FDCWD, pathToBytes(path).constData(), 0);
    if (!isLevelFolder(fd))
        return false;
    level.reopened = std::move(fd);
    return true;
}

WalkEnd RecursiveGet(AppState& state, const QString& GetPath, GatherEvents& events) {
    return SongWalk(state.playlist, events).walk(GetPath);
}

namespace {

void finishGather(AppState& state, Host& host, const DisplaySwitches& shown, WalkEnd end) {
    RefreshList2(state, host, shown);
    state.gatheringRecursively = false;
    host.setStatus(QStringLiteral("Ready..."));
    RefreshCount(state.playlist);
    PlayStats(state, host);
    if (end == WalkEnd::PlaylistFull)
        reportFullPlaylist(host);
}

} // namespace

void RecurseDirectory(AppState& state, Host& host, GatherEvents& events, const QString& folder,
                      const DisplaySwitches& shown) {
    host.setStatus(QStringLiteral("Recursing directories..."));
    state.gatheringRecursively = true;
    state.oldDIR = folder;
    const WalkEnd end = RecursiveGet(state, state.oldDIR, events);
    finishGather(state, host, shown, end);
}

void RecurseMyComputer(AppState& state, Host& host, GatherEvents& events, const QString& folder,
                       const QStringList& driveRoots, const DisplaySwitches& shown) {
    SongWalk walk(state.playlist, events);
    WalkEnd end = WalkEnd::Complete;
    for (const QString& root : driveRoots) {
        // A drive that cannot be reached is passed over; a volume that
        // several drives show (bind mounts) is walked once.
        if (!readFolderFiles(root) || walk.hasWalkedVolumeOf(root))
            continue;
        host.setStatus(QStringLiteral("Recursing My Computer..."));
        state.gatheringRecursively = true;
        state.oldDIR = root;
        end = walk.walk(root);
        if (end != WalkEnd::Complete)
            break;
    }
    state.gatheringRecursively = false;
    // The selector is back where it was and lists that folder anew.
    Dir1_Change(state, host, folder);
    RefreshList2(state, host, shown);
    RefreshCount(state.playlist);
    PlayStats(state, host);
    host.setStatus(QStringLiteral("Ready..."));
    if (end == WalkEnd::PlaylistFull)
        reportFullPlaylist(host);
}

} // namespace tm2
