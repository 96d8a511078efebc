#pragma once

#include "core/ListSelection.h"
#include "core/PlaylistLineCounts.h"
#include "core/SongTables.h"
#include "core/settings/Settings.h"

#include <QString>
#include <QStringList>

namespace tm2 {

// The file selector: the folder tree's path and its hidden file list, whose
// entry i is the file of folder row i.
struct SelectorState {
    QString folderPath;
    QStringList files;
    // The folder figures' playlist line counts, kept for one listing; a
    // cache, so the figures can fill it while only reading the state.
    mutable PlaylistLineCounts playlistLineCounts;
};

// The player's window as the one-second timer last saw it.
enum class PlayerWindowState {
    NoWindow,  // no player window was found
    Minimised, // minimised, or hidden behind the player's tray icon
    Normal,    // shown normally
};

// Everything the commands work on. The main window owns one of these; the
// procedures are free functions over it.
struct AppState {
    PlaylistTable playlist;
    FolderTable folder;
    ListSelection playlistList; // the visible playlist list
    ListSelection folderList;   // the visible folder list
    SelectorState selector;
    Settings settings;
    QString oldDIR;                    // folder where the running recursive gather started
    bool gatheringRecursively = false; // while a recursive gather runs
    PlayerWindowState playerWindow = PlayerWindowState::Minimised;
};

} // namespace tm2
