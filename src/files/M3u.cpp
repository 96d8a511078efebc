#include "files/M3u.h"

#include "core/AtomicSave.h"
#include "core/SettingsFile.h"
#include "core/TextLines.h"
#include "files/ShortPath.h"
#include "playlist/Rebuild.h"
#include "playlist/Statistics.h"

#include <QFile>

namespace tm2 {

QByteArray m3uText(const QStringList& paths, PathForm form) {
    QByteArray text;
    for (const QString& path : paths) {
        text += QFile::encodeName(form == PathForm::Short ? ShortPath(path) : path);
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

QStringList playlistPaths(const PlaylistTable& playlist) {
    QStringList paths;
    paths.reserve(playlist.count());
    for (const PlaylistRow& row : playlist.rows())
        paths.append(row.path);
    return paths;
}

void importPlaylistFile(AppState& state, Host& host, const QString& fileName,
                        const DisplaySwitches& shown) {
    if (isOn(state.settings.AutoClear)) {
        state.playlist.clear();
        state.playlistList.reset(0);
        PlayStats(state, host);
    }

    QByteArray contents;
    if (QFile file(fileName); file.open(QIODevice::ReadOnly))
        contents = file.readAll();

    bool full = false;
    for (const QByteArray& line : splitTextLines(contents)) {
        // Each line is opened as it stands, relative to the working folder.
        const QString path = QFile::decodeName(line);
        if (!isRestorableSongPath(path))
            continue;
        if (state.playlist.isFull()) {
            full = true;
            break;
        }
        state.playlist.append(PlaylistRow{.path = path});
    }

    RefreshList2(state, host, shown);
    PlayStats(state, host);
    if (full)
        host.showMessage(QStringLiteral("The playlist is full: it holds %1 songs, the most it can "
                                        "take.  The rest of the playlist file was left out.")
                             .arg(MaxTableRows),
                         QStringLiteral("Uh-oh..."));
}

} // namespace tm2
