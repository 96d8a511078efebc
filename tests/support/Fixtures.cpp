#include "support/Fixtures.h"

#include "core/PathCodec.h"
#include "core/PathFileSystem.h"
#include "core/SettingsFile.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <ftw.h>
#include <stdio.h>

namespace tm2::test {

namespace {
QByteArray padded(const QByteArray& text, int width, char pad) {
    QByteArray field = text.left(width);
    field.append(QByteArray(width - field.size(), pad));
    return field;
}
} // namespace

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

QByteArray songBytes(qint64 audioBytes, unsigned char bitrateByte, unsigned char versionByte,
                     const std::optional<TagFields>& tag) {
    QByteArray bytes(audioBytes, '\0');
    const char header[3] = {'\xFF', static_cast<char>(versionByte), static_cast<char>(bitrateByte)};
    for (qsizetype i = 0; i < qMin<qsizetype>(3, bytes.size()); ++i)
        bytes[i] = header[i];
    if (tag)
        bytes += tagBlock(*tag);
    return bytes;
}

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
    if (!openPathFile(file, path, QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void removeFolderTree(const QString& folder) {
    const auto removeOne = [](const char* path, const struct stat*, int, struct FTW*) {
        ::remove(path);
        return 0;
    };
    ::nftw(pathToBytes(folder).constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace tm2::test
