#include "files/M3u.h"

#include "core/TextLines.h"
#include "core/fs/AtomicSave.h"
#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "core/fs/Paths.h"
#include "core/fs/UniqueFd.h"
#include "core/settings/SettingsFile.h"
#include "files/ShortPath.h"
#include "playlist/RestoredPlaylist.h"
#include "playlist/Statistics.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace tm2 {

QByteArray m3uText(const QStringList& paths, PathForm form) {
    QByteArray text;
    for (const QString& path : paths) {
        text += pathToBytes(form == PathForm::Short ? ShortPath(path) : path);
        text += "\r\n";
    }
    return text;
}

bool writeM3u(QIODevice& device, const QStringList& paths, PathForm form) {
    const QByteArray text = m3uText(paths, form);
    return device.write(text) == text.size();
}

bool saveM3uFile(const QString& fileName, const QStringList& paths, PathForm form) {
    return saveAtomically(fileName,
                          [&](QIODevice& device) { return writeM3u(device, paths, form); });
}

bool replaceM3uFile(const QString& fileName, const QStringList& paths, PathForm form) {
    return replaceAtomically(fileName,
                             [&](QIODevice& device) { return writeM3u(device, paths, form); });
}

namespace {

// The path a playlist line stands for: a relative line names the song of
// that name in the playlist file's own folder when there is one, else the
// line as it is (from the working folder). Whether it is a song is left to
// the read that builds its row.
QString pathOfLine(const QString& line, const QString& listFolder) {
    if (!line.startsWith(u'/') && hasRestorableSongName(line)) {
        QString nearList = folderFilePath(listFolder, line);
        if (isRestorableSongPath(nearList))
            return nearList;
    }
    return line;
}

// The bytes of a playlist file; none for what is not a regular file. The
// file is opened without waiting, so a named pipe that has taken a listed
// playlist's place cannot hang the import.
QByteArray playlistFileContents(const QString& fileName) {
    const UniqueFd fd(openPath(fileName, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    return file.readAll();
}

} // namespace

void importPlaylistFile(AppState& state, Host& host, const QString& fileName,
                        const DisplaySwitches& shown) {
    if (isOn(state.settings.AutoClear)) {
        state.playlist.clear();
        state.playlistList.reset(0);
        PlayStats(state, host);
    }

    const QByteArray contents = playlistFileContents(fileName);
    const QString listFolder = absoluteFolderOf(fileName);
    QStringList paths;
    for (const QByteArray& line : splitPlaylistLines(contents)) {
        // Header and comment lines of extended playlists name no song.
        if (!line.startsWith('#'))
            paths.append(pathOfLine(pathFromBytes(line), listFolder));
    }

    // The listed songs are appended and every row rebuilt; each listed song
    // is opened once, by the read its row is built from.
    const bool full = !restoreAndRebuild(state, host, shown, paths);
    PlayStats(state, host);
    if (full)
        host.showMessage(QStringLiteral("The playlist is full: it holds %1 songs, the most it can "
                                        "take.  The rest of the playlist file was left out.")
                             .arg(MaxTableRows),
                         QStringLiteral("Uh-oh..."));
}

} // namespace tm2
