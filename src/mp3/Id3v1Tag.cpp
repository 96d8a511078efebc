#include "mp3/Id3v1Tag.h"

#include "mp3/TagText.h"

namespace tm2 {

namespace {

constexpr int markerSize = 3;
constexpr int textWidth = 30;
constexpr int yearWidth = 4;

} // namespace

QString cutField(QByteArrayView field) {
    // The last non-blank character ends the text; the first character is kept
    // even when it is a blank, so an all-blank field reads as one blank.
    qsizetype kept = field.size();
    while (kept > 1 && field[kept - 1] == ' ')
        --kept;
    QByteArrayView text = field.first(kept);
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    return tagTextFromBytes(text);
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
        return cutField(field);
    };

    Id3v1Tag tag;
    tag.title = next(textWidth);
    tag.artist = next(textWidth);
    tag.album = next(textWidth);
    tag.year = next(yearWidth);
    tag.comment = next(textWidth);
    tag.genre = bytes.tagBlock[std::size_t(at)];
    return tag;
}

} // namespace tm2
