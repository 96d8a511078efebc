#pragma once

#include "core/AppState.h"
#include "core/Host.h"

#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace tm2 {

// A source of numbers uniform in [0, 1).
using UniformRandom = std::function<double()>;

// The generator of one shuffle, seeded from the time of day: the seconds
// since midnight, to the millisecond. The shuffle command takes a new one
// at every press, before anything else.
UniformRandom timeOfDayRandom(QTime timeOfDay);

// The status text of a shuffle at `percent` ("Shuffling... 37% done.").
QString shufflingText(int percent);

// The frames of the tray icon's shuffle animation.
enum class TrayFrame { Image1, Image2, Image3, OwnIcon };

// The frame the tray icon shows at `percent`; none at 0, 25, 50, 75 and
// 100, where the icon stays as it is.
std::optional<TrayFrame> trayAnimationFrame(int percent);

// Puts the playlist's rows into a random order in place: 2n exchanges of two
// rows drawn independently from `random`, then the lines numbered anew
// without aligning blanks. `stepShown` hears each step's percentage (the
// tray animation follows it). The selection and the current row are
// cleared, since the rows they marked hold other songs now, and the playlist
// status line shows the figures with nothing selected. An empty playlist is
// left alone.
void shufflePlaylist(AppState& state, Host& host, const UniformRandom& random,
                     const std::function<void(int percent)>& stepShown = {});

} // namespace tm2
