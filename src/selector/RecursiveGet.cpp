#include "selector/RecursiveGet.h"

#include "core/Paths.h"
#include "playlist/Numbering.h"
#include "playlist/Rebuild.h"
#include "playlist/Statistics.h"
#include "selector/Adding.h"
#include "selector/FolderFiles.h"
#include "selector/FolderListing.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2 {

namespace {

constexpr qint64 EventInterval = 20; // ms

int openFolder(int parentFd, const char* name, int flags) {
    int fd;
    do {
        fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Playlists are left out by their name's last three characters as they
// stand: "mix.M3U" is gathered like a song.
bool isGathered(const QString& fileName) {
    return !fileName.endsWith(QLatin1String("m3u"), Qt::CaseSensitive);
}

} // namespace

SongWalk::SongWalk(PlaylistTable& playlist, GatherEvents& events)
    : playlist_(playlist), events_(events) {
    sinceEvents_.start();
}

bool SongWalk::hasWalkedVolumeOf(const QString& folder) const {
    struct stat info;
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 &&
           volumes_.count(info.st_dev) > 0;
}

WalkEnd SongWalk::walk(const QString& folder) {
    if (stopped_)
        return WalkEnd::Stopped;
    // The folder the walk starts from is taken as it is named, link or not.
    const int fd = openFolder(AT_FDCWD, QFile::encodeName(folder).constData(), 0);
    if (fd < 0)
        return WalkEnd::Complete;
    WalkEnd end = WalkEnd::Complete;
    struct stat info;
    if (::fstat(fd, &info) == 0 && visited_.insert({info.st_dev, info.st_ino}).second) {
        volumes_.insert(info.st_dev);
        end = walkFolder(fd, folder, info.st_dev);
    }
    ::close(fd);
    return end;
}

bool SongWalk::keepGoing() {
    if (!stopped_ && sinceEvents_.elapsed() >= EventInterval) {
        stopped_ = !events_.letEventsRun();
        sinceEvents_.restart();
    }
    return !stopped_;
}

WalkEnd SongWalk::walkFolder(int folderFd, const QString& path, dev_t volume) {
    FolderEntries entries;
    // A folder that cannot be read is passed over, songs and subfolders alike.
    if (!readFolderEntries(folderFd, order_, entries, true))
        return keepGoing() ? WalkEnd::Complete : WalkEnd::Stopped;

    for (const QString& name : std::as_const(entries.files)) {
        if (isGathered(name)) {
            if (playlist_.isFull())
                return WalkEnd::PlaylistFull;
            playlist_.append(PlaylistRow{.path = folderFilePath(path, name)});
        }
        if (!keepGoing())
            return WalkEnd::Stopped;
    }

    for (const QString& name : std::as_const(entries.subfolders)) {
        // O_NOFOLLOW: a folder replaced by a link since it was listed is
        // not entered either.
        const int childFd = openFolder(folderFd, QFile::encodeName(name).constData(), O_NOFOLLOW);
        if (childFd < 0)
            continue;
        WalkEnd end = WalkEnd::Complete;
        struct stat info;
        if (::fstat(childFd, &info) == 0 && info.st_dev == volume &&
            visited_.insert({info.st_dev, info.st_ino}).second)
            end = walkFolder(childFd, folderFilePath(path, name), volume);
        ::close(childFd);
        if (end != WalkEnd::Complete)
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

void RecurseDirectory(AppState& state, Host& host, GatherEvents& events,
                      const DisplaySwitches& shown) {
    host.setStatus(QStringLiteral("Recursing directories..."));
    state.RecMode = 1;
    state.oldDIR = state.selector.folderPath;
    const WalkEnd end = RecursiveGet(state, state.oldDIR, events);
    finishGather(state, host, shown, end);
}

void RecurseMyComputer(AppState& state, Host& host, GatherEvents& events,
                       const QStringList& driveRoots, const DisplaySwitches& shown) {
    const QString remembered = state.selector.folderPath;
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
    Dir1_Change(state, host, remembered);
    RefreshList2(state, host, shown);
    RefreshCount(state.playlist);
    PlayStats(state, host);
    host.setStatus(QStringLiteral("Ready..."));
    if (end == WalkEnd::PlaylistFull)
        reportFullPlaylist(host);
}

} // namespace tm2
