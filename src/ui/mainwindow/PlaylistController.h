#pragma once

#include <QObject>

#include <functional>

namespace tm2 {

struct AppState;
class MainWindowButtons;
class Host;
class SongLists;

// The playlist frame's commands: the column sorts and "Reverse", removing,
// inverting and clearing, moving a song up or down, and the playlist's
// double-click.
class PlaylistController : public QObject {
public:
    PlaylistController(AppState& state, Host& host, SongLists& lists,
                       const MainWindowButtons& buttons);

private:
    void sortOrReverse(const std::function<void()>& command);
    void move(void (*command)(AppState&, Host&));

    AppState& state_;
    Host& host_;
    SongLists& lists_;
};

} // namespace tm2
