#pragma once

#include "core/Host.h"
#include "core/SongTables.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include <sys/resource.h>

namespace tm2::test {

// A host that records what the procedures show.
class RecordingHost : public Host {
public:
    void setStatus(const QString& text) override { statuses.append(text); }
    void showProgress(const QString& text) override { progress.append(text); }
    void setPlaylistStatus(const QString& text) override { playlistStatuses.append(text); }
    void showMessage(const QString& text, const QString& title) override {
        messages.append(title + QLatin1Char('|') + text);
    }
    bool askYesNo(const QString& text, const QString& title) override {
        questions.append(title + QLatin1Char('|') + text);
        return answerYes;
    }

    QStringList statuses;
    QStringList progress;
    QStringList playlistStatuses;
    QStringList messages;  // "title|text"
    QStringList questions; // "title|text"
    bool answerYes = false;
};

// Start-up's restore rule stated plainly, path by path, without the rows'
// other columns: the saved paths that name a restorable song are appended in
// their order, duplicates included, while the table has room. False when a
// song that could be restored found the table full. The program restores
// and rebuilds in one pass (restoreAndRebuild); its tests hold it to this.
[[nodiscard]] bool restoreSavedSongPaths(const QStringList& paths, PlaylistTable& playlist);

// The texts of a tag block, padded to their widths with `pad`.
struct TagFields {
    QByteArray title{};
    QByteArray artist{};
    QByteArray album{};
    QByteArray year{};
    QByteArray comment{};
    int genre = 0;
    char pad = ' ';
};

// A 128-byte tag block starting with `marker`.
QByteArray tagBlock(const TagFields& fields, const QByteArray& marker = QByteArrayLiteral("TAG"));

// Song file contents: a frame header with the given version and bitrate
// bytes, filler up to `audioBytes`, then the tag block if one is given.
QByteArray songBytes(qint64 audioBytes, unsigned char bitrateByte = 144,
                     unsigned char versionByte = 0xFB,
                     const std::optional<TagFields>& tag = std::nullopt);

// An ID3v2.3 tag (no flags) of text frames, each a frame name and its
// data (an encoding byte, then the text), for a song's front.
QByteArray id3v23Tag(const QList<std::pair<QByteArray, QByteArray>>& frames);

// Lowers the file size limit for as long as it lives; the signal that
// would end the process is ignored, so a write past the limit fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_ {};
    void (*oldHandler_)(int) = nullptr;
};

// Writes song file contents (songBytes) to `relative` below `folder`,
// making the folders on the way, and gives the file's path. Fails the
// calling test when it cannot.
QString writeSong(const QString& folder, const QString& relative, const QByteArray& bytes);

// Writes `bytes` to `path`; fails the calling test when it cannot. Paths
// here and in writeSong and readFile go through the path codec, so a name
// that is not UTF-8 is written as pathFromBytes gives it.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Removes `folder` and everything in it by the bytes of their names
// (QTemporaryDir cannot remove a name that is not UTF-8), through folder
// descriptors and without recursion, so that trees deeper than the longest
// path the system takes go too.
void removeFolderTree(const QString& folder);

// Makes folders below `base`, each in the one before, until the path is at
// least `bytes` long, and gives that path. The names are 250 bytes long,
// one of them with a byte that is not UTF-8. Fails the calling test when it
// cannot.
QString makeLongFolder(const QString& base, qsizetype bytes);

} // namespace tm2::test
