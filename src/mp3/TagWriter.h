#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tm2 {

class Host;

// The five texts of a tag as the tag editor's boxes hold them.
struct TagTexts {
    QString title{};
    QString artist{};
    QString album{};
    QString year{};
    QString comment{};
};

// The fields the user left as they were when the tag was opened. Their
// bytes in a block already in the file are kept, so that what the texts
// cannot show survives a write: a genre code outside the editor's list
// (shown as "Unknown") and a track number in the comment's last two bytes.
struct UnchangedFields {
    bool genre = false;
    bool comment = false;
};

// The 125 bytes of a tag block after its "TAG" marker: each text composed
// and encoded as Windows-1252 (TagText.h), cut to its field's width or
// filled up with blanks, then the genre byte. `genre` is a position in
// GenreChoices (0..43); -1, nothing chosen, is written as 0. None when a
// text holds a character the code page has no byte for.
std::optional<QByteArray> tagBody(const TagTexts& texts, int genre);

// Rewrites the song's tag block after its marker, keeping the genre byte
// when the genre is unchanged and the comment's last two bytes when the
// comment is unchanged and they hold a track number; or appends a new
// block, all of it from the texts and `genre`, when the file has none. An
// append that fails leaves the file at its old length. Failures, and texts the code page cannot
// hold, are reported through the host's message box. No file stays open.
void WriteTag(const QString& path, const TagTexts& texts, int genre, Host& host,
              UnchangedFields unchanged = {});

// Blanks the song's tag block from its marker on, so that it reads as
// untagged; the file's last three bytes and its length stay. A file without
// a tag is left alone.
void WipeTag(const QString& path, Host& host);

} // namespace tm2
