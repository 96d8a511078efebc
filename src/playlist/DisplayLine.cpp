#include "playlist/DisplayLine.h"

#include "mp3/Genres.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace tm2 {

DisplaySwitches displaySwitches(const Settings& settings) {
    return {isOn(settings.Show1), isOn(settings.Show2), isOn(settings.Show3), isOn(settings.Show4),
            isOn(settings.Show5)};
}

QString untaggedName(const QString& path) {
    const QStringView stem = QStringView(path).left(qMax<qsizetype>(0, path.size() - 4));
    // The search starts one character before the end, so a trailing "/"
    // is never the separator. lastIndexOf would read a start of -1 as "from
    // the end", hence the guard for stems of less than two characters.
    const qsizetype slash = stem.size() < 2 ? -1 : stem.lastIndexOf(u'/', stem.size() - 2);
    // A relative path from an imported playlist has no folder: the whole
    // stem is the name.
    return stem.mid(slash + 1).toString();
}

namespace {

// The pieces of one display line, joined in a single allocation: a rebuild
// makes one line per song, so the line costs one allocation and one copy.
class LinePieces {
public:
    LinePieces& operator<<(QStringView piece) {
        pieces_[count_++] = piece;
        length_ += piece.size();
        return *this;
    }
    QString joined() const {
        QString line(length_, Qt::Uninitialized);
        QChar* out = line.data();
        for (size_t i = 0; i < count_; ++i) {
            std::copy(pieces_[i].begin(), pieces_[i].end(), out);
            out += pieces_[i].size();
        }
        return line;
    }

private:
    // The longest line has 19 pieces.
    std::array<QStringView, 20> pieces_;
    size_t count_ = 0;
    qsizetype length_ = 0;
};

} // namespace

QString displayLine(int number, const LineTexts& texts, const DisplaySwitches& shown) {
    // The number as numberText writes it, kept on the stack.
    char digits[16] = {' '};
    const auto written = std::to_chars(number < 0 ? digits : digits + 1, std::end(digits), number);
    std::array<char16_t, sizeof digits> numberPiece{};
    const auto numberEnd = std::copy(digits, written.ptr, numberPiece.begin());
    LinePieces line;
    line << QStringView(numberPiece.data(), numberEnd - numberPiece.begin()) << u". " << texts.name
         << u" ";
    if (texts.tagged && shown.artist)
        line << u"-by- " << texts.artist << u" ";
    if (texts.tagged && shown.album)
        line << u"-from- " << texts.album << u" ";
    if (texts.tagged && shown.year)
        line << u"[" << texts.year << u"] ";
    if (shown.genre)
        line << u"[" << texts.genre << u"] ";
    if (shown.time)
        line << u"(" << texts.time << u" )";
    return line.joined();
}

PlaylistRow makePlaylistRow(const QString& path, const SongInfo& song, const DisplaySwitches& shown,
                            bool hidePaths, int number) {
    PlaylistRow row;
    row.path = path;
    row.time = song.time;
    QStringView name;
    if (song.tag) {
        const Id3v1Tag& tag = *song.tag;
        row.title = tag.title;
        row.artist = tag.artist;
        row.album = tag.album;
        row.year = tag.year;
        row.comment = tag.comment;
        row.genre = song.genreText.isEmpty() ? genreName(tag.genre) : song.genreText;
        name = row.title;
    } else {
        row.title = untaggedName(path);
        row.artist = QStringLiteral(" ");
        row.album = QStringLiteral(" ");
        row.year = QStringLiteral("19__");
        row.genre = QStringLiteral("Unknown");
        row.comment = QStringLiteral(" ");
        name = hidePaths ? QStringView(row.title) : QStringView(path);
    }
    // Tag fields end at their first NUL when read, so no piece holds one.
    row.line = displayLine(
        number, {name, song.tag.has_value(), row.artist, row.album, row.year, row.genre, row.time},
        shown);
    return row;
}

} // namespace tm2
