/*
 * Builds test data and files: song bytes with a fixed-width tag block, ID3v2.3 tags, and files
 * written and read through the path codec. It also has a scoped file size limit and folder trees
 * made or removed through folder descriptors, by the bytes of their names. The checks in writeFile
 * and writeSong fail the running test but only return from the helper, so the caller carries on.
 */
#include "support/Fixtures.h"

#include "core/fs/LongPath.h"
#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "core/fs/UniqueFd.h"
#include "core/settings/SettingsFile.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2::test {

namespace {
// Always gives exactly `width` bytes: "ab" at width 4 becomes "ab" plus two pads, and "abcdef"
// becomes "abcd".
QByteArray padded(const QByteArray& text, int width, char pad) {
    QByteArray field = text.left(width);
    field.append(QByteArray(width - field.size(), pad));
    return field;
}
} // namespace

// Each restorable path is appended, duplicates included; the first one that meets a full table
// stops the pass, leaving later paths unread.
bool restoreSavedSongPaths(const QStringList& paths, PlaylistTable& playlist) {
    for (const QString& path : paths) {
        if (!isRestorableSongPath(path))
            continue;
        if (playlist.isFull())
            return false;
        playlist.append(PlaylistRow{.path = path});
    }
    return true;
}

// 3 + 30 + 30 + 30 + 4 + 30 + 1 gives 128 bytes when the marker has at least three; the genre
// keeps its low byte, so 257 becomes 1.
QByteArray tagBlock(const TagFields& f, const QByteArray& marker) {
    QByteArray block = marker.left(3);
    block += padded(f.title, 30, f.pad);
    block += padded(f.artist, 30, f.pad);
    block += padded(f.album, 30, f.pad);
    block += padded(f.year, 4, f.pad);
    block += padded(f.comment, 30, f.pad);
    block += static_cast<char>(static_cast<unsigned char>(f.genre));
    return block;
}

// Each frame gets a 10-byte header: its name, its data size in four big-endian bytes, then two
// zero flag bytes.
QByteArray id3v23Tag(const QList<std::pair<QByteArray, QByteArray>>& frames) {
    QByteArray body;
    for (const auto& [id, data] : frames) {
        body += id;
        for (const int shift : {24, 16, 8, 0})
            body += char((data.size() >> shift) & 0xFF);
        body += QByteArray(2, '\0') + data;
    }
    QByteArray tag("ID3\x03\x00\x00", 6);
    // The tag size is synchsafe, seven bits per byte: a 200-byte body gives 0, 0, 1, 72.
    for (const int shift : {21, 14, 7, 0})
        tag += char((body.size() >> shift) & 0x7F);
    return tag + body;
}

QByteArray songBytes(qint64 audioBytes, unsigned char bitrateByte, unsigned char versionByte,
                     const std::optional<TagFields>& tag) {
    QByteArray bytes(audioBytes, '\0');
    const char header[3] = {'\xFF', static_cast<char>(versionByte), static_cast<char>(bitrateByte)};
    // The header is cut to the audio length, so two audio bytes hold only 0xFF and the version
    // byte.
    for (qsizetype i = 0; i < qMin<qsizetype>(3, bytes.size()); ++i)
        bytes[i] = header[i];
    if (tag)
        bytes += tagBlock(*tag);
    return bytes;
}

// The soft limit alone is lowered; SIGXFSZ is ignored before the limit applies, and both are kept
// for the destructor to put back.
FileSizeLimit::FileSizeLimit(qint64 bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    struct rlimit tight = previous_;
    tight.rlim_cur = rlim_t(bytes);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &tight);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, oldHandler_);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file;
    QVERIFY2(openPathFile(file, path, QIODevice::WriteOnly | QIODevice::Truncate),
             qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A folder that cannot be made fails the test, but the write is still tried.
QString writeSong(const QString& folder, const QString& relative, const QByteArray& bytes) {
    const QString path = folder + QLatin1Char('/') + relative;
    if (!makeFolders(absoluteFolderOf(path)))
        QTest::qFail(qPrintable(QLatin1String("cannot make the folder of ") + path), __FILE__,
                     __LINE__);
    writeFile(path, bytes);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile file;
    // A file that cannot be opened reads as empty, like an empty file.
    if (!openPathFile(file, path, QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

namespace {

UniqueFd openFolderAt(int folderFd, const char* name) {
    return openRetrying(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes everything in the open folder but its subfolders and gives the
// name of one subfolder, if it has any.
std::optional<std::string> removeFilesIn(int folderFd) {
    // The descriptor is duplicated because closedir closes the one fdopendir took; `folderFd`
    // stays open for fstatat and unlinkat.
    DIR* folder = ::fdopendir(::dup(folderFd));
    if (folder == nullptr)
        return std::nullopt;
    std::optional<std::string> subfolder;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode))
            subfolder = name;
        else
            ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::closedir(folder);
    return subfolder;
}

} // namespace

void removeFolderTree(const QString& folder) {
    const QByteArray top = pathToBytes(folder);
    UniqueFd current = openFolderAt(AT_FDCWD, top.constData());
    // When the top cannot be opened as a folder, it is unlinked as a file at the end.
    const int removal = current.isOpen() ? AT_REMOVEDIR : 0;
    // The names on the way down from `folder` to the current folder.
    std::vector<std::string> way;
    // Goes down into a subfolder until one has none, then climbs through ".." and removes the
    // emptied child by its name in `way`. Every open is relative to a descriptor, so depth is not
    // bounded by path length.
    while (current.isOpen()) {
        if (const std::optional<std::string> subfolder = removeFilesIn(current.get())) {
            UniqueFd below = openFolderAt(current.get(), subfolder->c_str());
            if (!below.isOpen())
                return;
            way.push_back(*subfolder);
            current = std::move(below);
            continue;
        }
        if (way.empty())
            break;
        current = openRetrying(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!current.isOpen() || ::unlinkat(current.get(), way.back().c_str(), AT_REMOVEDIR) != 0)
            return;
        way.pop_back();
    }
    // The last descriptor is closed before the top itself is removed.
    current.reset();
    const PathAt at(AT_FDCWD, top.constData());
    if (at.isValid())
        ::unlinkat(at.folder(), at.name(), removal);
}

QString makeLongFolder(const QString& base, qsizetype bytes) {
    QByteArray path = pathToBytes(base);
    UniqueFd folder = openFolderAt(AT_FDCWD, path.constData());
    for (int level = 0; path.size() < bytes; ++level) {
        // Level 12 gives "12" and 248 'x' bytes; each level adds 251 bytes to the path.
        QByteArray name = QByteArray::number(level) + QByteArray(250, 'x');
        name.truncate(250);
        if (level == 1)
            name[10] = char(0xE9);
        if (!folder.isOpen() || ::mkdirat(folder.get(), name.constData(), 0700) != 0) {
            QTest::qFail("cannot make a long folder", __FILE__, __LINE__);
            return {};
        }
        folder = openFolderAt(folder.get(), name.constData());
        path += '/' + name;
    }
    return pathFromBytes(path);
}

} // namespace tm2::test
