#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tm2::winplay3 {

// What the desktop's media controls are told of a song, in the terms of
// the MPRIS D-Bus interface: its track id, length, title, artist, album and
// file URL.

// The object path that names list entry `index`; the "no track" path for
// a negative index.
QString mprisTrackId(int index);

// A file:// URL of `path`, its bytes (through the path codec, made absolute)
// percent-encoded, so that a name that is not UTF-8 survives.
QString fileUrlOfPath(const QString& path);

// The local file a file:// URL names, its percent-escapes decoded to the
// name's bytes; none for another scheme, a remote host, a query or
// fragment, or a name holding a NUL byte.
std::optional<QString> pathOfFileUrl(const QString& url);

// The tag fields shown for a song: its ID3v1 title, artist and album, the
// title being the file name when the tag has none.
struct SongFields {
    QString title;
    QString artist;
    QString album;
    // Whether the song has an ID3v1 tag; without one, the names of its
    // ID3v2 tag may stand in (see withId3v2Names).
    bool hasId3v1Tag = false;
};
SongFields readSongFields(const QString& path);

struct Id3v2Names;
// `fields` of a song without an ID3v1 tag with the title and artist of its
// ID3v2 tag where it has them; the fields of a song with one, unchanged.
SongFields withId3v2Names(SongFields fields, const Id3v2Names& names);

// The Metadata map of list entry `index` (`path`): the length only once it
// is known (above zero), the artist and album only when not blank. An
// empty song path gives the map of no track.
QVariantMap mprisMetadata(int index, const QString& path, const SongFields& fields,
                          double totalSeconds);

} // namespace tm2::winplay3
