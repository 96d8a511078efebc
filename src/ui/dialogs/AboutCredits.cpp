/*
 * Builds, as one QStringList, the text lines the About box lists as its credits, in display order.
 * Lines are assembled in place: a shared one-space string separates groups, a five-space prefix
 * sets a group's details in from their heading, and the home page text comes from one constant and
 * is used three times.
 */
#include "ui/dialogs/AboutCredits.h"

namespace tm2 {

namespace {

// Kept as a UTF-16 literal so it can become a QString once and be reused wherever the home page
// appears.
constexpr const char16_t* HomePage = u"https://tumblemix2.example.org";

} // namespace

// Returns a new list on each call; nothing is cached, so a caller's copy can be changed without
// touching later results.
QStringList aboutCredits() {
    const QString blank = QStringLiteral(" ");
    // Lines under a heading such as "WWW:" or "IRC:" begin with these five spaces.
    const QString indent = QStringLiteral("     ");
    const QString homePage = QString::fromUtf16(HomePage);
    return {
        QStringLiteral("Orvanel Tumblemix 2.0 rev 0"),
        QStringLiteral("written by the Tumblemix 2 developers"),
        blank,
        QStringLiteral("My eMail:"),
        indent + QStringLiteral("developers@tumblemix2.example.org"),
        blank,
        QStringLiteral("My Homepage: "),
        indent + homePage,
        blank,
        QStringLiteral("For latest news and updates of Tumblemix, "),
        QStringLiteral("visit the official Tumblemix 2 home page at"),
        homePage,
        blank,
        QStringLiteral("Thanks to the designer of the MP3 tag protocol 1.0 (ID3v1)."),
        blank,
        QStringLiteral("For more info on the Mpeg1-Layer3 format"),
        QStringLiteral("including accessories, documents, and songs,"),
        QStringLiteral("be sure to check out the following sites."),
        blank,
        QStringLiteral("IRC:"),
        indent + QStringLiteral("#tumblemix2 on irc.tumblemix2.example.org"),
        blank,
        QStringLiteral("WWW:"),
        indent + QStringLiteral("https://www.mpg123.de"),
        indent + QStringLiteral("https://id3.org"),
        blank,
        QStringLiteral("Snail Mail:"),
        indent + QStringLiteral("(the project keeps no postal address of its own)"),
        blank,
        QStringLiteral("The Tumblemix 2 developers"),
        QStringLiteral("reached through their home page"),
        homePage,
        QString(),
        QStringLiteral("Your donations will help continue the development"),
        QStringLiteral("of this and other programs.  You will also be directly"),
        QStringLiteral("eMailed future revisions of this program. "),
        blank,
        QStringLiteral("Thank you for using Tumblemix 2!"),
        blank,
    };
}

} // namespace tm2
