#include "selector/FolderListing.h"

#include "core/FileNameRules.h"
#include "core/fs/Paths.h"
#include "mp3/SongReadAhead.h"
#include "playlist/Rebuild.h"
#include "playlist/Statistics.h"
#include "selector/FolderFiles.h"

#include <array>

namespace tm2 {

namespace {

QString withoutExtension(const QString& fileName) {
    return fileName.left(qMax<qsizetype>(0, fileName.size() - 4));
}

// The genre code texts of a folder listing, made once and shared by every
// row of that genre.
const QString& genreCodeText(int code) {
    static const std::array<QString, 256> codes = [] {
        std::array<QString, 256> texts;
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = QString::number(i);
        return texts;
    }();
    return codes.at(static_cast<size_t>(code));
}

const QString& playlistMark() {
    static const QString mark = QStringLiteral("Playlist");
    return mark;
}

} // namespace

FolderRow songFolderRow(const QString& fileName, const QString& fullPath, const SongInfo& song) {
    FolderRow row;
    row.time = song.time;
    if (song.tag) {
        const Id3v1Tag& tag = *song.tag;
        // Tag fields end at their first NUL when read, so the line carries
        // the whole title and artist.
        const QLatin1String by("\" by ");
        row.line.reserve(1 + tag.title.size() + by.size() + tag.artist.size());
        row.line.append(QLatin1Char('"')).append(tag.title).append(by).append(tag.artist);
        row.shownLine = tag.title;
        row.title = tag.title;
        row.artist = tag.artist;
        row.album = tag.album;
        row.year = tag.year;
        row.comment = tag.comment;
        row.genreCode = song.genreText.isEmpty() ? genreCodeText(tag.genre) : QStringLiteral("-1");
    } else {
        row.line = withoutExtension(fileName);
        row.shownLine = row.line;
        row.title = fullPath;
        row.artist = QStringLiteral(" ");
        row.album = QStringLiteral(" ");
        row.year = QStringLiteral("19__");
        row.comment = QStringLiteral(" ");
        row.genreCode = QStringLiteral("-1");
    }
    return row;
}

FolderRow playlistFolderRow(const QString& fileName, const QString& fullPath) {
    FolderRow row;
    row.shownLine = withoutExtension(fileName);
    row.line = row.shownLine + QLatin1String(" - [Playlist]");
    row.title = fullPath.toUpper();
    row.artist = playlistMark();
    row.album = playlistMark();
    row.year = playlistMark();
    row.comment = playlistMark();
    row.genreCode = QStringLiteral("-1");
    row.time = playlistMark();
    return row;
}

QString folderRowPath(const AppState& state, int row) {
    return folderFilePath(state.selector.folderPath, state.selector.files.value(row));
}

void listFolderRows(AppState& state, Host& host) {
    const QStringList& files = state.selector.files;
    const int n = static_cast<int>(qMin<qsizetype>(files.size(), MaxTableRows));
    state.folder.clear();
    state.folderList.reset(0);
    // Playlists are counted anew for each listing.
    state.selector.playlistLineCounts.clear();
    state.folder.reserve(n);

    QStringList paths;
    paths.reserve(n);
    QStringList songPaths;
    songPaths.reserve(n);
    for (int i = 0; i < n; ++i) {
        paths.append(folderFilePath(state.selector.folderPath, files.at(i)));
        if (isSongFileName(files.at(i)))
            songPaths.append(paths.constLast());
    }
    // The songs are read ahead of the rows, which take them in folder order.
    SongReadAhead songs(std::move(songPaths), songReading(state.settings));
    // One bitrate pass for the whole listing, as for a rebuild.
    BitratePass pass;
    for (int i = 0; i < n; ++i) {
        const QString& name = files.at(i);
        if (host.progressDue())
            host.showProgress(scanningText(i, n, name));
        const QString& path = paths.at(i);
        if (isSongFileName(name))
            state.folder.append(songFolderRow(name, path, songInfo(songs.next(), pass)));
        else
            state.folder.append(playlistFolderRow(name, path));
        // A window being closed ends the listing; what was read is kept.
        if (!host.letEventsRun())
            break;
    }
    state.folderList.reset(state.folder.count());

    host.setStatus(QStringLiteral("Ready..."));
    BasicStats(state, host);
    if (files.size() > MaxTableRows)
        host.showMessage(QStringLiteral("The folder list is full: it holds at most 32767 songs.  "
                                        "Only the first 32767 files of this folder are listed."),
                         QStringLiteral("Uh-oh..."));
}

bool Dir1_Change(AppState& state, Host& host, const QString& folder) {
    // Reading and sorting the names of a big folder takes a while.
    std::optional<QStringList> files;
    host.run([&folder, &files] { files = readFolderFiles(folder); });
    if (!files)
        return false;
    state.selector.folderPath = folder;
    state.selector.files = std::move(*files);
    if (state.gatheringRecursively)
        return true;
    listFolderRows(state, host);
    return true;
}

} // namespace tm2
