#pragma once

#include "ui/widgets/FlatButton.h"

#include <QString>

#include <utility>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace tm2 {

// The main window's flat buttons by command. Each value is the button's
// control number, which names it: `Command<number>`.
enum class Control : int {
    TitleSort = 1,
    ArtistSort = 2,
    AlbumSort = 3,
    YearSort = 4,
    GenreSort = 5,
    TimeSort = 6,
    RemoveSelected = 7, // "<<"
    InvertPlaylist = 8, // "!" under the playlist
    Clear = 9,
    Up = 10,
    Down = 11,
    Options = 12,
    AddSelected = 14,  // ">>"
    InvertFolder = 15, // "!" under the folder list
    EditFolderTag = 16,
    EditPlaylistTag = 17,
    Help = 18, // "?"
    Special = 19,
    Refresh = 20,
    Setup = 21,
    Tumblemix = 22,
    Single = 23,
    Play = 24,
    Save = 25,
    Reverse = 26,
};

constexpr int controlNumber(Control control) {
    return static_cast<int>(control);
}

// "Command<number>", the button's object name.
QString buttonName(Control control);

// The main window's flat buttons, each under its control.
class MainWindowButtons {
public:
    void add(Control control, const FlatButton& button);
    const FlatButton& operator[](Control control) const;
    QPushButton* button(Control control) const { return (*this)[control].button; }
    void hideAll() const;

private:
    std::vector<std::pair<Control, FlatButton>> buttons_;
};

// A pop-up menu of the main window, named `name`, and an item of it.
QMenu* makePopUpMenu(QWidget* parent, const char* name, const char* caption);
QAction* addMenuItem(QMenu* menu, const char* name, const char* caption);

} // namespace tm2
