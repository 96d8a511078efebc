#include "mp3/Id3v1Tag.h"

#include "mp3/TagText.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tm2 {

namespace {

constexpr int markerSize = 3;
constexpr int textWidth = 30;
constexpr int yearWidth = 4;

QByteArrayView cutBytes(QByteArrayView field) {
    // The last non-blank character ends the text; the first character is kept
    // even when it is a blank, so an all-blank field reads as one blank.
    qsizetype kept = field.size();
    while (kept > 1 && field[kept - 1] == ' ')
        --kept;
    QByteArrayView text = field.first(kept);
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    return text;
}

// Artist, album, year and comment repeat from song to song (an album's
// songs, the blank field), and a listing or rebuild keeps every song's
// texts: each distinct text is made once and shared by the rows that hold
// it. Titles are mostly distinct and are not kept here. The table is per
// thread and starts afresh when it grows large, so it holds little memory
// of its own.
class SharedTexts {
public:
    QString text(QByteArrayView bytes) {
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        if (const auto found = texts_.find(key); found != texts_.end())
            return found->second;
        if (texts_.size() >= maxTexts)
            texts_.clear();
        return texts_.emplace(std::string(key), tagTextFromBytes(bytes)).first->second;
    }

private:
    static constexpr size_t maxTexts = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
};

QString sharedField(QByteArrayView field) {
    thread_local SharedTexts texts;
    return texts.text(cutBytes(field));
}

} // namespace

QString cutField(QByteArrayView field) {
    return tagTextFromBytes(cutBytes(field));
}

bool commentHoldsTrackNumber(QByteArrayView comment) {
    return comment.size() == textWidth && comment[textWidth - 2] == '\0' &&
           comment[textWidth - 1] != '\0';
}

std::optional<Id3v1Tag> parseId3v1Tag(const SongFileBytes& bytes) {
    if (!bytes.hasTagBlock)
        return std::nullopt;
    const QByteArrayView block(bytes.tagBlock.data(), qsizetype(bytes.tagBlock.size()));
    if (block.first(markerSize) != QByteArrayView("TAG"))
        return std::nullopt;

    qsizetype at = markerSize;
    const auto next = [&](int width) {
        const QByteArrayView field = block.sliced(at, width);
        at += width;
        return field;
    };

    Id3v1Tag tag;
    tag.title = cutField(next(textWidth));
    tag.artist = sharedField(next(textWidth));
    tag.album = sharedField(next(textWidth));
    tag.year = sharedField(next(yearWidth));
    tag.comment = sharedField(next(textWidth));
    tag.genre = bytes.tagBlock[std::size_t(at)];
    return tag;
}

} // namespace tm2
