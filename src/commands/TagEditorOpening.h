#pragma once

#include "mp3/TagWriter.h"

#include <QString>

#include <optional>

namespace tm2 {

class Host;
struct AppState;

// What the tag editor opens with: the song's path, the texts for its boxes
// and the position to select in its genre list (-1: none).
struct TagEditorContents {
    QString path;
    TagTexts texts;
    int genre = -1;
};

// The folder list's current row, when it is a song; otherwise the reason
// goes to the host's message box and there is nothing to edit.
std::optional<TagEditorContents> folderRowTag(const AppState& state, Host& host);

// The playlist's current row, when there is one with a display line.
std::optional<TagEditorContents> playlistRowTag(const AppState& state, Host& host);

} // namespace tm2
