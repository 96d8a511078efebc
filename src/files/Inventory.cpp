#include "files/Inventory.h"

#include "core/AtomicSave.h"
#include "core/NumberText.h"
#include "playlist/Statistics.h"

#include <QFile>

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

// Tag texts go out as the 8-bit tag bytes they came from.
QByteArray tagText(const QString& text) {
    return text.toLatin1();
}

void writeEntry(ListingWriter& out, int number, const PlaylistRow& row) {
    const QByteArray prefix = numberText(number).toLatin1() + ".  ";
    const QByteArray indent(prefix.size(), ' ');
    if (row.artist != QLatin1String(" ")) {
        out.line(prefix + '"' + tagText(row.title) + "\" by " + tagText(row.artist));
        out.line(indent + "From: " + tagText(row.album));
        out.line(indent + "(c) " + tagText(row.year) + ", " + tagText(row.genre) +
                 ", Track Time:" + tagText(row.time));
        out.line(indent + '[' + tagText(row.comment) + ']');
    } else {
        out.line(prefix + QFile::encodeName(row.path));
        out.line(indent + "Track Time:" + tagText(row.time));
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
    const QByteArray header = inventoryHeaderText(madeAt).toLatin1();
    const QByteArray rule = "     +" + QByteArray(header.size(), '-') + '+';

    long long seconds = 0;
    for (const PlaylistRow& row : playlist.rows())
        seconds += songSeconds(row.time);
    const QByteArray summary = numberText(playlist.count()).toLatin1() + " files, Time " +
                               totalTimeText(seconds).toLatin1();

    ListingWriter out;
    out.line(" ");
    out.line("     Tumblemix 2");
    out.line(rule);
    out.line("     |" + header + '|');
    out.line(rule);
    out.line(summary.rightJustified(rule.size(), ' '));
    out.line(" ");
    out.line(" ");
    for (int i = 0; i < playlist.count(); ++i)
        writeEntry(out, i + 1, playlist.at(i));
    return out.take();
}

bool writeInventory(QIODevice& device, const PlaylistTable& playlist, const QDateTime& madeAt) {
    const QByteArray text = inventoryText(playlist, madeAt);
    return device.write(text) == text.size();
}

bool saveInventoryFile(const QString& fileName, const PlaylistTable& playlist,
                       const QDateTime& madeAt) {
    return saveAtomically(
        fileName, [&](QIODevice& device) { return writeInventory(device, playlist, madeAt); });
}

} // namespace tm2
