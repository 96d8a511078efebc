#include "mp3/TagWriter.h"

#include "core/Host.h"
#include "core/fs/PathCodec.h"
#include "core/fs/UniqueFd.h"
#include "mp3/Id3v1Tag.h"
#include "mp3/TagText.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tm2 {

namespace {

constexpr qint64 BlockSize = 128;
constexpr qint64 BodySize = 125;
// The byte before the block is read too, so a file needs one byte more.
constexpr qint64 TailSize = BlockSize + 1;
constexpr int TextWidth = 30;
constexpr int YearWidth = 4;
constexpr int GenreChoiceCount = 44;
// Where the comment and the genre byte lie in the 125 bytes after the marker.
constexpr qsizetype CommentOffset = 3 * TextWidth + YearWidth;
constexpr qsizetype GenreOffset = CommentOffset + TextWidth;
constexpr qsizetype TrackNumberOffset = CommentOffset + TextWidth - 2;

constexpr char Blank = ' ';

QString notTaggedMessage() {
    return QStringLiteral("Tagging could not be completed successfully.");
}

// The causes a failed write most likely has, after a blank line; the lines
// of a message are separated by single carriage returns.
QString likelyCauses() {
    return QStringLiteral("\r\rEither you are playing the song right now or\r"
                          "the song is on non-writable media.");
}

QString tagWriteFailedMessage() {
    return notTaggedMessage() + likelyCauses();
}

QString wipeFailedMessage() {
    return QStringLiteral("Tag erasure could not be completed successfully.") + likelyCauses();
}

// The text's bytes, cut to the field's width or filled up with blanks; none
// when a character has no byte in the code page.
std::optional<QByteArray> field(const QString& text, int width) {
    std::optional<QByteArray> bytes = tagTextToBytes(text);
    if (bytes) {
        bytes->truncate(width);
        bytes->append(width - bytes->size(), Blank);
    }
    return bytes;
}

bool isMarker(QByteArrayView bytes) {
    return bytes == QByteArrayView("TAG");
}

// A song file opened for reading and writing bytes at positions, closed
// when it goes out of scope.
class SongFileForWriting {
public:
    explicit SongFileForWriting(const QString& path)
        : fd_(openRetrying(AT_FDCWD, pathToBytes(path).constData(), O_RDWR | O_CLOEXEC)) {}

    void close() { fd_.reset(); }

    // The file's length and its last 129 bytes: the byte before where a
    // block would start, then the block. None when the file could not be
    // opened or read, or is too short to hold a block after one byte.
    struct Tail {
        qint64 length = 0;
        QByteArray bytes;
        QByteArrayView marker() const { return QByteArrayView(bytes).sliced(1, 3); }
        QByteArrayView block() const { return QByteArrayView(bytes).sliced(1); }
    };
    std::optional<Tail> readTail() const {
        struct stat info;
        if (!fd_.isOpen() || ::fstat(fd_.get(), &info) != 0 || info.st_size < TailSize)
            return std::nullopt;
        Tail tail{info.st_size, QByteArray(TailSize, '\0')};
        if (!readExactlyAt(fd_.get(), tail.length - TailSize,
                           std::as_writable_bytes(std::span(tail.bytes.data(), size_t(TailSize)))))
            return std::nullopt;
        return tail;
    }

    // Writes `bytes` at `offset` in one call, so that a block is written
    // whole or not at all. When the system writes only part of it (the disk
    // or the file size limit runs out), the bytes that stood there before,
    // `previous`, are put back over that part: a tag block is never left
    // half new, half old. Bytes written past the old end have nothing to be
    // put back; the caller cuts them off with truncate().
    bool writeWhole(qint64 offset, QByteArrayView bytes, QByteArrayView previous) const {
        ssize_t written;
        do {
            written = ::pwrite(fd_.get(), bytes.data(), size_t(bytes.size()), off_t(offset));
        } while (written < 0 && errno == EINTR);
        if (written == bytes.size())
            return true;
        if (written > 0 && !previous.isEmpty()) {
            const ssize_t restored =
                ::pwrite(fd_.get(), previous.data(),
                         size_t(qMin<qsizetype>(written, previous.size())), off_t(offset));
            Q_UNUSED(restored); // nothing more can be done when this fails too
        }
        return false;
    }

    // Cuts the file back to `length` bytes; nothing more can be done when
    // this fails too.
    void truncate(qint64 length) const {
        int result;
        do {
            result = ::ftruncate(fd_.get(), static_cast<off_t>(length));
        } while (result != 0 && errno == EINTR);
    }

private:
    UniqueFd fd_;
};

// `body` (from tagBody) with the bytes of unchanged fields taken from
// `oldBody`, the 125 bytes after the marker of the block in the file. With
// a track number kept, the comment's text as read ends before it: it has
// at most 28 bytes.
QByteArray keepUnchangedBytes(QByteArray body, QByteArrayView oldBody, UnchangedFields unchanged) {
    if (unchanged.genre)
        body[GenreOffset] = oldBody[GenreOffset];
    if (unchanged.comment && commentHoldsTrackNumber(oldBody.sliced(CommentOffset, TextWidth))) {
        body[TrackNumberOffset] = oldBody[TrackNumberOffset];
        body[TrackNumberOffset + 1] = oldBody[TrackNumberOffset + 1];
    }
    return body;
}

} // namespace

std::optional<QByteArray> tagBody(const TagTexts& texts, int genre) {
    QByteArray body;
    body.reserve(BodySize);
    const std::array<std::pair<const QString*, int>, 5> fields = {{{&texts.title, TextWidth},
                                                                   {&texts.artist, TextWidth},
                                                                   {&texts.album, TextWidth},
                                                                   {&texts.year, YearWidth},
                                                                   {&texts.comment, TextWidth}}};
    for (const auto& [text, width] : fields) {
        const std::optional<QByteArray> bytes = field(*text, width);
        if (!bytes)
            return std::nullopt;
        body += *bytes;
    }
    const bool chosen = genre >= 0 && genre < GenreChoiceCount;
    body += static_cast<char>(chosen ? genre : 0);
    return body;
}

void WriteTag(const QString& path, const TagTexts& texts, int genre, Host& host,
              UnchangedFields unchanged) {
    // A text the code page cannot hold is not written in part, nor with
    // stand-ins: the file is left as it is.
    const std::optional<QByteArray> body = tagBody(texts, genre);
    if (!body) {
        host.showMessage(notTaggedMessage(), QStringLiteral("Yikes"));
        return;
    }
    SongFileForWriting file(path);
    const auto tail = file.readTail();
    if (!tail) {
        file.close();
        host.showMessage(notTaggedMessage(), QStringLiteral("Yikes"));
        return;
    }
    bool written = false;
    if (isMarker(tail->marker())) {
        const QByteArrayView oldBody = tail->block().sliced(3);
        written = file.writeWhole(tail->length - BodySize,
                                  keepUnchangedBytes(*body, oldBody, unchanged), oldBody);
    } else {
        written = file.writeWhole(tail->length, QByteArrayLiteral("TAG") + *body, {});
        // The audio ends where the append began: the song goes back to that
        // length rather than keep part of a block.
        if (!written)
            file.truncate(tail->length);
    }
    // The message box waits for the user: the file is closed first.
    file.close();
    if (!written)
        host.showMessage(tagWriteFailedMessage(), QStringLiteral("Yikes!"));
}

void WipeTag(const QString& path, Host& host) {
    SongFileForWriting file(path);
    const auto tail = file.readTail();
    if (!tail) {
        file.close();
        host.showMessage(wipeFailedMessage(), QStringLiteral("Yikes!"));
        return;
    }
    if (!isMarker(tail->marker()))
        return;
    // The comment's last two bytes and the genre byte are not covered.
    const bool written = file.writeWhole(tail->length - BlockSize, QByteArray(BodySize, Blank),
                                         tail->block().first(BodySize));
    file.close();
    if (!written)
        host.showMessage(wipeFailedMessage(), QStringLiteral("Yikes!"));
}

} // namespace tm2
