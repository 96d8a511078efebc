/*
 * Builds the printable inventory listing of a playlist and saves it. ListingWriter gathers lines,
 * each ended by CR LF; inventoryText writes the boxed head and summary, then one entry per row
 * through writeEntry. writeInventory sends that text to an open device, and saveInventoryFile
 * hands writeInventory to saveAtomically.
 */
#include "files/Inventory.h"

#include "core/NumberText.h"
#include "core/fs/AtomicSave.h"
#include "core/fs/PathCodec.h"
#include "playlist/Statistics.h"

#include <QIODevice>

namespace tm2 {

namespace {

class ListingWriter {
public:
    void line(const QByteArray& text) {
        out_ += text;
        out_ += "\r\n";
    }
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

// Tag texts and the other words of the listing are UTF-8; ASCII stays as it
// is. Paths are written as the file system's bytes (below), so a name that
// is not UTF-8 still names its file. Anything else holding a lone surrogate
// gets U+FFFD there (toUtf8 alone would write "?").
QByteArray utf8(const QString& text) {
    QString valid = text;
    // A high surrogate directly followed by a low one is kept as a pair and both are skipped; any
    // other surrogate becomes U+FFFD, so "a", lone U+D800, "b" becomes "a", U+FFFD, "b".
    for (qsizetype i = 0; i < valid.size(); ++i) {
        if (valid.at(i).isHighSurrogate() && i + 1 < valid.size() &&
            valid.at(i + 1).isLowSurrogate())
            ++i;
        else if (valid.at(i).isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid.toUtf8();
}

void writeEntry(ListingWriter& out, int number, const PlaylistRow& row) {
    const QByteArray prefix = utf8(numberText(number)) + ".  ";
    // The indent is as wide as the prefix in bytes, so the entry's later lines line up under its
    // first; a prefix "12.  " gives five spaces.
    const QByteArray indent(prefix.size(), ' ');
    // An artist of exactly one space marks a row without tags; such a row gets the short entry
    // with its path.
    if (row.artist != QLatin1String(" ")) {
        out.line(prefix + '"' + utf8(row.title) + "\" by " + utf8(row.artist));
        out.line(indent + "From: " + utf8(row.album));
        out.line(indent + "(c) " + utf8(row.year) + ", " + utf8(row.genre) +
                 ", Track Time:" + utf8(row.time));
        out.line(indent + '[' + utf8(row.comment) + ']');
    } else {
        // The path keeps the file system's bytes rather than passing through utf8.
        out.line(prefix + pathToBytes(row.path));
        out.line(indent + "Track Time:" + utf8(row.time));
    }
    out.line(" ");
}

} // namespace

QString inventoryHeaderText(const QDateTime& madeAt) {
    return QLatin1String(" Inventory Listing on ") +
           madeAt.date().toString(QStringLiteral("MM-dd-yyyy")) + QLatin1String(" @ ") +
           madeAt.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ');
}

QByteArray inventoryText(const PlaylistTable& playlist, const QDateTime& madeAt) {
    const QByteArray header = utf8(inventoryHeaderText(madeAt));
    // The rule's dashes match the header's byte count, so "     +" and "     |" lines have the
    // same length and the box closes.
    const QByteArray rule = "     +" + QByteArray(header.size(), '-') + '+';

    // A long long total keeps many long songs from overflowing the sum.
    long long seconds = 0;
    for (const PlaylistRow& row : playlist.rows())
        seconds += songSeconds(row.time);
    const QByteArray summary =
        utf8(numberText(playlist.count())) + " files, Time " + utf8(totalTimeText(seconds));

    ListingWriter out;
    out.line(" ");
    out.line("     Tumblemix 2");
    out.line(rule);
    out.line("     |" + header + '|');
    out.line(rule);
    // The summary is padded on the left to the rule's width so it ends under the box's right
    // corner; a longer one is not cut.
    out.line(summary.rightJustified(rule.size(), ' '));
    out.line(" ");
    out.line(" ");
    for (int i = 0; i < playlist.count(); ++i)
        writeEntry(out, i + 1, playlist.at(i));
    return out.take();
}

bool writeInventory(QIODevice& device, const PlaylistTable& playlist, const QDateTime& madeAt) {
    const QByteArray text = inventoryText(playlist, madeAt);
    // A short write counts as a failure.
    return device.write(text) == text.size();
}

bool saveInventoryFile(const QString& fileName, const PlaylistTable& playlist,
                       const QDateTime& madeAt) {
    return saveAtomically(
        fileName, [&](QIODevice& device) { return writeInventory(device, playlist, madeAt); });
}

} // namespace tm2
