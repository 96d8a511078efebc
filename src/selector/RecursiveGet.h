#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "core/fs/UniqueFd.h"
#include "playlist/DisplayLine.h"
#include "selector/GatherEvents.h"
#include "selector/NameOrder.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <set>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tm2 {

// How a walk ended.
enum class WalkEnd { Complete, PlaylistFull, Stopped };

// A depth-first walk that appends the path of every song file of a folder
// and of the folders below it to the playlist's path column alone; the
// rebuild fills the other columns afterwards. The songs of a folder come
// before its subfolders, both in the order the selector shows them, and
// names ending exactly in "m3u" are left out.
//
// The walk never follows a symbolic link into a folder, never leaves the
// volume it started on, enters no folder twice (by device and inode, over
// every walk of one SongWalk) and passes over folders it cannot read. It
// lets window events run at most every 20 ms and stops when the playlist
// is full.
class SongWalk {
public:
    SongWalk(PlaylistTable& playlist, GatherEvents& events);

    WalkEnd walk(const QString& folder);
    // The device of every folder a walk started on.
    bool hasWalkedVolumeOf(const QString& folder) const;

private:
    struct Level;
    using Levels = std::vector<Level>;

    // Walks the tree below the open folder `top` (at `path`) without
    // recursion: one level on `levels` per folder on the way down, its
    // subfolders still to walk in order. Only the deepest few levels keep
    // their folder open, so the walk holds a bounded number of descriptors
    // at any depth.
    WalkEnd walkTree(UniqueFd top, const QString& path, const struct stat& topInfo);
    // Reads the open folder at `prefix` and appends its songs; on success
    // its level (with its subfolders) goes onto `levels`.
    WalkEnd enterFolder(UniqueFd fd, const struct stat& info, const QString& prefix,
                        Levels& levels);
    // Opens the folder of `level` again, as ".." of the folder below it
    // that the walk just left (`childFd`, or -1) or else by its `path`.
    // False when it is no longer the folder the walk found there.
    static bool reopen(Level& level, int childFd, const QString& path);
    bool keepGoing();

    PlaylistTable& playlist_;
    GatherEvents& events_;
    NameOrder order_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    std::set<dev_t> volumes_;
    QElapsedTimer sinceEvents_;
    int entriesSinceClock_ = 0;
    bool stopped_ = false;
};

// RecursiveGet(GetPath): the songs of `GetPath` and every folder below it.
WalkEnd RecursiveGet(AppState& state, const QString& GetPath, GatherEvents& events);

// "Recurse Directory": gathers from the folder tree's current folder, then
// rebuilds.
void RecurseDirectory(AppState& state, Host& host, GatherEvents& events, const QString& folder,
                      const DisplaySwitches& shown);

// "Recurse My Computer": gathers from the root of every drive, each volume
// once, lists the folder tree's current folder anew and rebuilds.
void RecurseMyComputer(AppState& state, Host& host, GatherEvents& events, const QString& folder,
                       const QStringList& driveRoots, const DisplaySwitches& shown);

} // namespace tm2
