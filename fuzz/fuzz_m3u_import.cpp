// Playlist import on real files: songs with names from the input (any
// bytes), a named pipe, links, a folder and missing names, listed with
// every line ending, relative and absolute. The import takes exactly the
// lines that name songs, and saving the playlist and importing it again
// gives the same paths.
#include "FuzzSupport.h"

#include "core/fs/PathCodec.h"
#include "files/M3u.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace {

using namespace tm2;

// A file name from the input: no "/", never one of the fixed names below.
QByteArray nameBytes(FuzzedDataProvider& in) {
    QByteArray name = QByteArray::fromStdString(in.ConsumeRandomLengthString(16));
    name.replace('/', '_');
    name.replace('\0', '_');
    name.replace('\r', '_');
    name.replace('\n', '_');
    if (name.isEmpty() || name == "." || name == "..")
        name = "x";
    return "s-" + name;
}

// What the import should make of a line, by the file system's own answer.
bool namesSong(const QByteArray& path) {
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 128 &&
           ::access(path.constData(), R_OK) == 0;
}

std::optional<QString> expectedSong(const QByteArray& line, const QByteArray& listFolder) {
    if (line.startsWith('#') || pathFromBytes(line).size() < 6 || line.contains('\0'))
        return std::nullopt;
    if (!line.startsWith('/') && namesSong(listFolder + '/' + line))
        return pathFromBytes(listFolder + '/' + line);
    if (namesSong(line))
        return pathFromBytes(line);
    return std::nullopt;
}

QStringList importedPaths(const QByteArray& listFile, const QStringList& before, bool autoClear) {
    AppState state;
    state.settings.AutoClear = autoClear ? 1 : 0;
    for (const QString& path : before)
        state.playlist.append(PlaylistRow{.path = path});
    fuzz::RecordingHost host;
    importPlaylistFile(state, host, pathFromBytes(listFile), DisplaySwitches{});
    FUZZ_CHECK(host.messages.isEmpty());
    // Every row was rebuilt: its line and time are filled in.
    for (const PlaylistRow& row : state.playlist.rows())
        FUZZ_CHECK(!row.line.isEmpty() && !row.time.isEmpty());
    return playlistPaths(state.playlist);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::Scratch& scratch = fuzz::Scratch::instance();
    scratch.clear();
    FUZZ_CHECK(scratch.makeFolder("list") && scratch.makeFolder("cwd") &&
               scratch.makeFolder("out"));
    // Relative lines not beside the playlist are looked up in the working folder.
    FUZZ_CHECK(::chdir(scratch.path("cwd").constData()) == 0);
    const QByteArray listFolder = scratch.path("list");

    // Songs beside the playlist, in the working folder, or both; some too
    // short to count.
    QList<QByteArray> names;
    const int songs = in.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < songs; ++i) {
        const QByteArray name = nameBytes(in);
        const int place = in.ConsumeIntegralInRange(0, 2);
        const qsizetype length = in.ConsumeBool() ? 129 + in.ConsumeIntegralInRange(0, 300) : 128;
        if (place != 1)
            scratch.writeFile("list/" + name, QByteArray(length, 'a'));
        if (place != 0)
            scratch.writeFile("cwd/" + name, QByteArray(length, 'b'));
        names.append(name);
    }
    FUZZ_CHECK(scratch.writeFile("list/song-0.mp3", QByteArray(200, 'c')));
    FUZZ_CHECK(scratch.makeFifo("list/pipe-0.mp3"));
    FUZZ_CHECK(scratch.makeLink("list/link-0.mp3", "song-0.mp3"));
    FUZZ_CHECK(scratch.makeLink("list/dead-0.mp3", "gone-0.mp3"));
    FUZZ_CHECK(scratch.makeFolder("list/dir-0.mp3"));
    FUZZ_CHECK(scratch.makeLink("list/dirlink.mp3", "dir-0.mp3"));
    names += {"song-0.mp3", "pipe-0.mp3", "link-0.mp3", "dead-0.mp3",
              "gone-0.mp3", "dir-0.mp3",  "dirlink.mp3"};

    // The playlist's lines.
    QByteArray text;
    QList<QByteArray> lines;
    const int lineCount = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < lineCount; ++i) {
        const QByteArray name = names.at(in.ConsumeIntegralInRange<qsizetype>(0, names.size() - 1));
        QByteArray line;
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            line = name;
            break;
        case 1:
            line = listFolder + '/' + name;
            break;
        case 2:
            line = scratch.path("cwd/" + name);
            break;
        case 3:
            line = '#' + name;
            break;
        case 4:
            line = listFolder + "/./" + name;
            break;
        default:
            line = QByteArray::fromStdString(in.ConsumeRandomLengthString(24));
            line.replace('\r', '_');
            line.replace('\n', '_');
            break;
        }
        text += line;
        lines.append(line);
        const bool last = i == lineCount - 1;
        switch (in.ConsumeIntegralInRange(0, last ? 3 : 2)) {
        case 0:
            text += "\r\n";
            break;
        case 1:
            text += '\n';
            break;
        case 2:
            text += '\r';
            break;
        default:
            break; // the last line without an end
        }
    }
    FUZZ_CHECK(scratch.writeFile("list/list.m3u", text));
    const QByteArray listFile = scratch.path("list/list.m3u");

    QStringList expected;
    const bool autoClear = in.ConsumeBool();
    const QStringList before = {pathFromBytes(listFolder + "/song-0.mp3")};
    if (!autoClear)
        expected = before;
    for (const QByteArray& line : lines) {
        if (const std::optional<QString> song = expectedSong(line, listFolder))
            expected.append(*song);
    }
    const QStringList imported = importedPaths(listFile, before, autoClear);
    FUZZ_CHECK(imported == expected);

    // Saved where none of its relative names stand, and imported again.
    FUZZ_CHECK(
        saveM3uFile(pathFromBytes(scratch.path("out/saved.m3u")), imported, PathForm::AsStored));
    QByteArray saved;
    for (const QString& path : imported)
        saved += pathToBytes(path) + "\r\n";
    FUZZ_CHECK(fuzz::readWholeFile(scratch.path("out/saved.m3u")) == saved);
    FUZZ_CHECK(importedPaths(scratch.path("out/saved.m3u"), {}, true) == imported);
    ::unlink(scratch.path("out/saved.m3u").constData());

    // A missing playlist adds nothing and keeps what the playlist held.
    FUZZ_CHECK(importedPaths(scratch.path("list/none.m3u"), before, false) == before);
    scratch.clear();
    return 0;
}
