#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tm2 {

// The line counts of the playlist files of one folder listing. A file is
// read once and its count kept for as long as its size and modification
// time stay the same; a new listing clears them.
class PlaylistLineCounts {
public:
    // The number of lines of the playlist file `path` names: a line ends at
    // a carriage return, a carriage return followed by a line feed, or a
    // line feed alone; a last line without an end counts. The file is read
    // in pieces of a fixed size, so any length takes the same memory. None
    // when it cannot be opened or read, or is not a regular file.
    std::optional<qint64> count(const QString& path);
    void clear() { counts_.clear(); }

private:
    struct Count {
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        qint64 lines = 0;
    };
    QHash<QString, Count> counts_;
};

} // namespace tm2
