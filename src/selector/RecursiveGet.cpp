#include "selector/RecursiveGet.h"

#include "core/FileNameRules.h"
#include "core/PathCodec.h"
#include "core/Paths.h"
#include "core/UniqueFd.h"
#include "playlist/Numbering.h"
#include "playlist/Rebuild.h"
#include "playlist/Statistics.h"
#include "selector/Adding.h"
#include "selector/FolderFiles.h"
#include "selector/FolderListing.h"

#include <QFile>

#include <algorithm>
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

SongWalk::SongWalk(PlaylistTable& playlist, GatherEvents& events)
    : playlist_(playlist), events_(events) {
    // A gather may fill the table; room for every row up front spares the
    // table's moves to ever larger blocks. Pages of the block are only
    // taken as rows fill them.
    playlist_.reserve(MaxTableRows);
    sinceEvents_.start();
}

bool SongWalk::hasWalkedVolumeOf(const QString& folder) const {
    struct stat info;
    return ::stat(pathToBytes(folder).constData(), &info) == 0 && volumes_.count(info.st_dev) > 0;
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
    return walkFolder(fd.release(), folder, info.st_dev);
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

WalkEnd SongWalk::walkFolder(int folderFd, const QString& path, dev_t volume) {
    UniqueFd owned(folderFd);
    DIR* folder = ::fdopendir(owned.get());
    if (!folder)
        return keepGoing() ? WalkEnd::Complete : WalkEnd::Stopped;
    // The folder stream owns the descriptor from here on.
    owned.release();
    const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    QStringList songs;
    songs.reserve(64);
    QStringList subfolders;
    const bool read = readFolder(
        folder,
        [&](std::string_view name) {
            if (isGatheredFileName(name))
                songs.append(pathOf(prefix, name));
        },
        [&](std::string_view name) { subfolders.append(decodedName(name)); });
    // A folder that cannot be read is passed over, songs and subfolders alike.
    WalkEnd end = read ? walkEntries(::dirfd(folder), prefix, songs, subfolders, volume)
                       : (keepGoing() ? WalkEnd::Complete : WalkEnd::Stopped);
    ::closedir(folder);
    return end;
}

WalkEnd SongWalk::walkEntries(int folderFd, const QString& prefix, QStringList& songs,
                              QStringList& subfolders, dev_t volume) {
    order_.sortByTail(songs, prefix.size());
    for (QString& song : songs) {
        if (playlist_.isFull())
            return WalkEnd::PlaylistFull;
        playlist_.append(PlaylistRow{.path = std::move(song)});
        if (!keepGoing())
            return WalkEnd::Stopped;
    }

    order_.sort(subfolders);
    for (const QString& name : std::as_const(subfolders)) {
        // O_NOFOLLOW: a folder replaced by a link since it was listed is
        // not entered either.
        UniqueFd childFd = openFolder(folderFd, pathToBytes(name).constData(), O_NOFOLLOW);
        if (!childFd.isOpen())
            continue;
        struct stat info;
        if (::fstat(childFd.get(), &info) != 0 || info.st_dev != volume ||
            !visited_.insert({info.st_dev, info.st_ino}).second)
            continue;
        if (const WalkEnd end = walkFolder(childFd.release(), prefix + name, volume);
            end != WalkEnd::Complete)
            return end;
        if (!keepGoing())
            return WalkEnd::Stopped;
    }
    return WalkEnd::Complete;
}

WalkEnd RecursiveGet(AppState& state, const QString& GetPath, GatherEvents& events) {
    return SongWalk(state.playlist, events).walk(GetPath);
}

namespace {

void finishGather(AppState& state, Host& host, const DisplaySwitches& shown, WalkEnd end) {
    RefreshList2(state, host, shown);
    state.RecMode = 0;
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
    state.RecMode = 1;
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
        state.RecMode = 1;
        state.oldDIR = root;
        end = walk.walk(root);
        if (end != WalkEnd::Complete)
            break;
    }
    state.RecMode = 0;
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
