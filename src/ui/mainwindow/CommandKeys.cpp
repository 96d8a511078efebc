/*
 * Holds the main window's command table, one entry per button with its key and its words, and
 * turns entries into text. keyText renders a key combination in the desktop's native form, and
 * describeCommand joins the words with that key text. commandKeys hands out the whole table as a
 * span over static data, so a caller may keep the span.
 */
#include "ui/mainwindow/CommandKeys.h"

#include <QKeySequence>

namespace tm2 {

namespace {

// The lists keep their own keys (arrows, Home, End, Page Up and Down,
// Space, Ctrl+A, Ctrl with the arrows, letters that jump to a row), Escape
// sends the window to the tray and Enter in a list is the list's own.
constexpr CommandKey CommandKeyTable[] = {
    {Control::AddSelected, QKeyCombination(Qt::Key_Insert),
     "Add the selected songs to the playlist"},
    {Control::InvertFolder, Qt::CTRL | Qt::SHIFT | Qt::Key_I,
     "Invert the selection in the folder list"},
    {Control::Special, Qt::CTRL | Qt::Key_G,
     "Get all songs of this folder, its subfolders or "
     "the whole computer"},
    {Control::EditFolderTag, Qt::CTRL | Qt::SHIFT | Qt::Key_E,
     "Edit the tag of the folder list's current song"},
    {Control::Refresh, QKeyCombination(Qt::Key_F5), "List the folder again"},
    {Control::Setup, Qt::CTRL | Qt::Key_Comma, "Set up the player and the program"},
    {Control::Help, QKeyCombination(Qt::Key_F1), "About Tumblemix 2"},
    {Control::TitleSort, Qt::CTRL | Qt::Key_1, "Sort the playlist by title"},
    {Control::ArtistSort, Qt::CTRL | Qt::Key_2, "Sort the playlist by artist"},
    {Control::AlbumSort, Qt::CTRL | Qt::Key_3, "Sort the playlist by album"},
    {Control::YearSort, Qt::CTRL | Qt::Key_4, "Sort the playlist by year"},
    {Control::GenreSort, Qt::CTRL | Qt::Key_5, "Sort the playlist by genre"},
    {Control::TimeSort, Qt::CTRL | Qt::Key_6, "Sort the playlist by play time"},
    {Control::Reverse, Qt::CTRL | Qt::Key_R, "Reverse the order of the playlist"},
    {Control::RemoveSelected, QKeyCombination(Qt::Key_Delete),
     "Remove the selected songs from the playlist"},
    {Control::InvertPlaylist, Qt::CTRL | Qt::Key_I, "Invert the selection in the playlist"},
    {Control::Clear, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, "Remove every song from the playlist"},
    {Control::Options, Qt::CTRL | Qt::Key_D, "Choose what the playlist's lines show"},
    {Control::Save, Qt::CTRL | Qt::Key_S, "Save the playlist or a listing of it"},
    {Control::Single, Qt::CTRL | Qt::SHIFT | Qt::Key_P, "Play the playlist's current song alone"},
    {Control::Play, Qt::CTRL | Qt::Key_P, "Play the playlist"},
    {Control::Tumblemix, Qt::CTRL | Qt::Key_T, "Shuffle the playlist and play it"},
    {Control::EditPlaylistTag, Qt::CTRL | Qt::Key_E, "Edit the tag of the playlist's current song"},
    {Control::Up, Qt::ALT | Qt::Key_Up, "Move the selected songs up"},
    {Control::Down, Qt::ALT | Qt::Key_Down, "Move the selected songs down"},
};

} // namespace

std::span<const CommandKey> commandKeys() {
    // The array converts to a span over all 25 entries.
    return CommandKeyTable;
}

QString keyText(QKeyCombination key) {
    // NativeText gives the platform's names for the keys, as its menus show them, not the portable
    // form used for storing keys.
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

QString describeCommand(const CommandKey& command) {
    // The words are read as Latin-1 bytes, so the table's strings must keep to that set. For
    // example, the Play entry gives "Play the playlist (Ctrl+P)".
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(command.does), keyText(command.key));
}

} // namespace tm2
