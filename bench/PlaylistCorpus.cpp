/*
 * Builds a synthetic playlist table from a fixed word list and a generator seeded with a constant,
 * so every call with the same row count yields the same rows. Each row draws its path, tags, genre
 * and time from the generator in a fixed order, and its display line is then formatted from those
 * fields.
 */
#include "PlaylistCorpus.h"

#include <QRandomGenerator>

#include <vector>

namespace tm2::bench {

namespace {

// Joins `count` words drawn uniformly from `words` with single spaces; a count of 0 gives an empty
// string.
QString pick(QRandomGenerator& random, const std::vector<const char*>& words, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QString::fromUtf8(words[random.bounded(static_cast<quint32>(words.size()))]);
    }
    return text;
}

} // namespace

PlaylistTable makePlaylist(int rows) {
    static const std::vector<const char*> words = {
        "love", "Night", "the",    "Rock",  "blue", "Ängel", "dance", "heart", "Über",  "river",
        "Fire", "rain",  "(live)", "Remix", "moon", "école", "Sun",   "dream", "road",  "Zero",
        "1999", "baby",  "time",   "'n'",   "Road", "gold",  "Café",  "wild",  "Ocean", "star"};
    static const char* const genres[] = {"Rock", "Pop", "Jazz", "Blues", "Unknown", "Techno"};
    QRandomGenerator random(2024);
    PlaylistTable playlist;
    playlist.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        PlaylistRow row;
        const bool tagged = i % 10 != 0;
        row.path = QStringLiteral("/home/user/Music/Collection/%1/track %2.mp3")
                       .arg(pick(random, words, 2))
                       .arg(i);
        // Tagged titles have 1 to 4 words, since bounded(4) yields 0 to 3; every draw advances the
        // generator, so reordering these lines changes every later row.
        row.title = tagged ? pick(random, words, 1 + random.bounded(4))
                           : QStringLiteral("%1 - track %2").arg(pick(random, words, 4)).arg(i);
        row.artist = tagged ? pick(random, words, 2) : QStringLiteral(" ");
        row.album = tagged ? pick(random, words, 3) : QStringLiteral(" ");
        row.year = tagged ? QString::number(1960 + random.bounded(60)) : QStringLiteral("19__");
        row.genre = QString::fromLatin1(genres[random.bounded(6)]);
        row.time = QStringLiteral(" %1:%2")
                       .arg(random.bounded(12), 2, 10, QLatin1Char('0'))
                       .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
        row.comment = QStringLiteral(" ");
        // An untagged row 10 reads " 11. <four words> - track 10 -by-   -from-   [19__] [<genre>]
        // ( MM:SS )": the time's own leading space ends up inside the parentheses.
        row.line = QStringLiteral(" %1. %2 -by- %3 -from- %4 [%5] [%6] (%7 )")
                       .arg(i + 1)
                       .arg(row.title, row.artist, row.album, row.year, row.genre, row.time);
        playlist.append(row);
    }
    return playlist;
}

} // namespace tm2::bench
