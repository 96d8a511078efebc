#pragma once

#include <QObject>

namespace tm2 {

struct AppState;
class MainWindowButtons;
class MainWindowView;
class Host;
class SongLists;

// Both "Edit Tag" buttons: the tag editor on the current row of the folder
// list or of the playlist.
class TagController : public QObject {
public:
    TagController(AppState& state, Host& host, SongLists& lists, const MainWindowButtons& buttons,
                  MainWindowView& window);

private:
    template <typename RowTag> void editTag(RowTag rowTag);

    AppState& state_;
    Host& host_;
    SongLists& lists_;
    MainWindowView& window_;
};

} // namespace tm2
