#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "player/PlayerControl.h"
#include "playlist/Shuffle.h"

namespace tm2 {

// What the play commands need from the main window beside the host.
class PlayerView {
public:
    virtual ~PlayerView() = default;

    // Minimises the main window (into its tray icon where there is a tray).
    virtual void minimizeMainWindow() = 0;
    // Whether the main window is minimised (behind its tray icon).
    virtual bool mainWindowMinimized() const = 0;
    // Shows the playlist as the table holds it now.
    virtual void showPlaylist() = 0;
};

// The four commands that hand songs to the player. Each writes the
// hand-over list "templist.m3u" into the user's private folder for it
// (handOverListFolder) and starts the player; failures are reported
// through the host.

// "Play": the whole playlist in its order.
void Play(AppState& state, Host& host, PlayerView& view, PlayerControl& player);
// "Single": the playlist's current row.
void Single(AppState& state, Host& host, PlayerControl& player);
// "Play Now": the folder list's current file, named itself to the player.
void PlayNow(AppState& state, Host& host, PlayerControl& player);
// "Tumblemix": shuffles the playlist with `random` (a generator seeded at
// the press) and plays it in its new order.
void ShuffleAndPlay(AppState& state, Host& host, PlayerView& view, PlayerControl& player,
                    const UniformRandom& random);

} // namespace tm2
