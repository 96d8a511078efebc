#pragma once

#include "core/SongTables.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;

namespace tm2 {

// " Inventory Listing on MM-DD-YYYY @ HH:MM:SS ", the text in the box at
// the head of a listing.
QString inventoryHeaderText(const QDateTime& madeAt);

// The printable inventory listing of the playlist as it stands: a boxed
// head with the time it was made, the song count and total time, then one
// entry per row (a five-line entry for a song with an artist, a three-line
// one with its path otherwise). Every line ends with CR LF; the whole text
// is UTF-8.
QByteArray inventoryText(const PlaylistTable& playlist, const QDateTime& madeAt);

// Writes the listing to an open device; false when not every byte went out.
bool writeInventory(QIODevice& device, const PlaylistTable& playlist, const QDateTime& madeAt);

// Replaces `fileName` with the listing, atomically like the playlist files.
bool saveInventoryFile(const QString& fileName, const PlaylistTable& playlist,
                       const QDateTime& madeAt);

} // namespace tm2
