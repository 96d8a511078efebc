/*
 * Maps genre codes to names through a display table of 43 names and derives the editor's choice
 * list from it, with two names respelt and "Unknown" appended; the two choice lookups turn a code
 * or a display name into a position in that list.
 */
#include "mp3/Genres.h"

namespace tm2 {

const QStringList& GenreNames() {
    static const QStringList names = {
        QStringLiteral("Blues"),       QStringLiteral("Classic Rock"),
        QStringLiteral("Country"),     QStringLiteral("Dance"),
        QStringLiteral("Disco"),       QStringLiteral("Funk"),
        QStringLiteral("Grunge"),      QStringLiteral("Hip-Hop"),
        QStringLiteral("Jazz"),        QStringLiteral("Metal"),
        QStringLiteral("New Age"),     QStringLiteral("Oldies"),
        QStringLiteral("Other"),       QStringLiteral("Pop"),
        QStringLiteral("R&B"),         QStringLiteral("Rap"),
        QStringLiteral("Reggae"),      QStringLiteral("Rock"),
        QStringLiteral("Techno"),      QStringLiteral("Industrial"),
        QStringLiteral("Alternative"), QStringLiteral("Ska"),
        QStringLiteral("Death Metal"), QStringLiteral("Pranks"),
        QStringLiteral("Soundtrack"),  QStringLiteral("EuroTechno"),
        QStringLiteral("Ambient"),     QStringLiteral("Trip-Hop"),
        QStringLiteral("Vocal"),       QStringLiteral("Jazz&Funk"),
        QStringLiteral("Fusion"),      QStringLiteral("Trance"),
        QStringLiteral("Classical"),   QStringLiteral("Instrumental"),
        QStringLiteral("Acid"),        QStringLiteral("House"),
        QStringLiteral("Game"),        QStringLiteral("Sound Clip"),
        QStringLiteral("Gospel"),      QStringLiteral("Noise"),
        QStringLiteral("AlternRock"),  QStringLiteral("Bass"),
        QStringLiteral("Soul"),
    };
    return names;
}

QString genreName(int code) {
    const QStringList& names = GenreNames();
    // Any code outside the table, such as 43 or -1, reads as "Unknown".
    if (code < 0 || code >= names.size())
        return QStringLiteral("Unknown");
    return names.at(code);
}

const QStringList& GenreChoices() {
    // The editor's list spells two names differently from the display table.
    static const QStringList choices = [] {
        QStringList list = GenreNames();
        // Indexes 25 and 29 hold "EuroTechno" and "Jazz&Funk" in the display table; the append
        // below makes the list 44 long, with "Unknown" at 43.
        list[25] = QStringLiteral("Euro -Techno");
        list[29] = QStringLiteral("Jazz Funk");
        list.append(QStringLiteral("Unknown"));
        return list;
    }();
    return choices;
}

int genreChoiceForCode(const QString& genreCode) {
    bool isNumber = false;
    const int code = genreCode.toInt(&isNumber);
    if (!isNumber || code < 0)
        return -1;
    // Clamped to the last entry: code 200 gives 43 ("Unknown"), while a non-number or a negative
    // code gives -1.
    return qMin(code, int(GenreChoices().size()) - 1);
}

int genreChoiceForName(const QString& genreName) {
    const QStringList& names = GenreNames();
    // Checked first because the choice list no longer holds these two display spellings, so
    // indexOf alone would miss them: "Jazz&Funk" gives 29.
    for (const int spelledApart : {25, 29}) {
        if (genreName == names.at(spelledApart))
            return spelledApart;
    }
    // indexOf also matches "Unknown" at 43 and the two editor spellings themselves.
    const int position = int(GenreChoices().indexOf(genreName));
    return position >= 0 ? position : 0;
}

} // namespace tm2
