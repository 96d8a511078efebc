// The folder listing of a folder of 10,000 songs against a plain C loop
// The folder listing of a folder of 10,000 songs against a plain C loop
// that lists the folder, sorts the names and reads the same bytes of each
// song (wall and whole-process CPU time), "!" on that folder list with
// every other row selected against selecting those rows as ranges at once
// in a shown list view of the same size (RangeSelectFloor.h), the walk of
// "Recurse Directory" over a tree of about 100,000 files against a plain
// readdir walk, all in one run; then the longest stall of the window's
// event loop while the window lists a folder of 50,000 songs. Last, the
// listing of a folder of songs that each carry an ID3v2 tag with a 100 KB
// front-cover picture and no ID3v1 tag, with ID3v2 tags read against the
// same listing without.
//
//   build/bench/bench_selector [songs-in-folder] [leaf-folders-in-tree]
//                              [songs-in-stall-folder]

#include "PlainSongRead.h"
#include "RangeSelectFloor.h"
#include "SongCorpus.h"
#include "Timing.h"
#include "core/FileNameRules.h"
#include "core/Host.h"
#include "core/fs/Paths.h"
#include "mp3/SongInfo.h"
#include "playlist/Rebuild.h"
#include "selector/FolderFiles.h"
#include "selector/FolderListing.h"
#include "selector/RecursiveGet.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/SongListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class SilentHost : public tm2::Host {
public:
    void setStatus(const QString&) override {}
    void showProgress(const QString& text) override { last = text; }
    void setPlaylistStatus(const QString&) override {}
    void showMessage(const QString&, const QString&) override {}
    QString last;
};

class NoEvents : public tm2::GatherEvents {
public:
    bool letEventsRun() override { return true; }
};

bool hasEnding(const char* name, const char* ending) {
    const size_t length = std::strlen(name);
    const size_t size = std::strlen(ending);
    return length >= size && ::strcasecmp(name + length - size, ending) == 0;
}

// The paths of a folder's songs, read by readdir and sorted without regard
// to letter case.
std::vector<std::string> sortedSongPaths(const QByteArray& folder) {
    std::vector<std::string> songs;
    DIR* dir = ::opendir(folder.constData());
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' && hasEnding(entry->d_name, ".mp3"))
            songs.push_back(folder.toStdString() + '/' + entry->d_name);
    }
    ::closedir(dir);
    std::sort(songs.begin(), songs.end(), [](const std::string& a, const std::string& b) {
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return songs;
}

// The listing baseline: read the folder, sort the names, then per song one
// open, fstat, preads of the two header bytes and the 128 tag bytes, close.
long plainListing(const QByteArray& folder) {
    long checksum = 0;
    const std::vector<std::string> songs = sortedSongPaths(folder);
    for (const std::string& path : songs)
        checksum += tm2::bench::plainSongRead(path.c_str());
    return checksum;
}

// The listing baseline with the songs read by eight threads, which on a
// cold page cache keeps the disk busy with several reads at once: the
// folder read and sorted, then each thread taking the next song.
long parallelPlainListing(const QByteArray& folder) {
    const std::vector<std::string> songs = sortedSongPaths(folder);
    std::atomic<size_t> nextSong{0};
    std::atomic<long> checksum{0};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 8; ++reader) {
        readers.emplace_back([&] {
            long sum = 0;
            for (size_t song = nextSong++; song < songs.size(); song = nextSong++)
                sum += tm2::bench::plainSongRead(songs[song].c_str());
            checksum += sum;
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    return checksum;
}

// The longest time, in milliseconds, an event posted to the window's thread
// every 5 ms waited while `work` ran there, started from the event loop the
// way a click starts a command.
double longestStall(const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> probing{true};
    double longest = 0;
    std::thread probe([&] {
        while (probing.load()) {
            const Clock::time_point sent = Clock::now();
            QMetaObject::invokeMethod(
                qApp,
                [&longest, &probing, sent] {
                    if (!probing.load())
                        return;
                    const std::chrono::duration<double, std::milli> waited = Clock::now() - sent;
                    longest = std::max(longest, waited.count());
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QEventLoop loop;
    QTimer::singleShot(20, &loop, [&] {
        work();
        // A few more pings, so the last stretch of the work is measured.
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
    });
    loop.exec();
    probing = false;
    probe.join();
    QCoreApplication::processEvents();
    return longest;
}

// The walk baseline: every entry of every folder by readdir and d_type.
long plainWalk(int folderFd) {
    DIR* dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return 0;
    }
    long files = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR) {
            const int child = ::openat(::dirfd(dir), entry->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                files += plainWalk(child);
        } else {
            ++files;
        }
    }
    ::closedir(dir);
    return files;
}

// Album folders of 30 songs, a playlist and 69 other files, three levels
// deep, the way music collections lie on disk.
int makeTree(const QString& root, int leaves) {
    int files = 0;
    const QByteArray empty;
    for (int leaf = 0; leaf < leaves; ++leaf) {
        const QString folder = root + QStringLiteral("/Artist %1/Album %2/Disc %3")
                                          .arg(leaf / 100, 2, 10, QLatin1Char('0'))
                                          .arg(leaf / 10 % 10)
                                          .arg(leaf % 10);
        QDir().mkpath(folder);
        auto touch = [&](const QString& name) {
            const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                ++files;
            }
        };
        for (int i = 0; i < 30; ++i)
            touch(QStringLiteral("%1 - Track number %2 of the album.mp3")
                      .arg(i + 1, 2, 10, QLatin1Char('0'))
                      .arg((i * 7919 + leaf) % 1000));
        touch(QStringLiteral("album.m3u"));
        for (int i = 0; i < 69; ++i)
            touch(i % 3 == 0   ? QStringLiteral("scan %1.jpg").arg(i)
                  : i % 3 == 1 ? QStringLiteral("lyrics %1.txt").arg(i)
                               : QStringLiteral("notes %1.nfo").arg(i));
    }
    return files;
}

// Empties the kernel's page cache (needs the right to write
// /proc/sys/vm/drop_caches); false when it could not.
bool dropPageCache() {
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool dropped = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return dropped;
}

// The listing as it was before the songs were read ahead: each song read
// in turn by the row loop.
int serialListing(tm2::Host& host, const QString& folder) {
    const std::optional<QStringList> files = tm2::readFolderFiles(folder);
    tm2::FolderTable rows;
    tm2::BitratePass pass;
    const int n = static_cast<int>(files->size());
    for (int i = 0; i < n; ++i) {
        const QString& name = files->at(i);
        host.showProgress(tm2::scanningText(i, n, name));
        const QString path = tm2::folderFilePath(folder, name);
        if (tm2::isSongFileName(name))
            rows.append(tm2::songFolderRow(name, path, tm2::scanSong(path, pass)));
        else
            rows.append(tm2::playlistFolderRow(name, path));
    }
    return rows.count();
}

// Every other row selected: as many selection ranges as a list can have.
tm2::ListSelection everyOtherRow(int rows) {
    tm2::ListSelection selection;
    selection.selected.resize(static_cast<size_t>(rows));
    for (size_t row = 0; row < selection.selected.size(); row += 2)
        selection.selected[row] = true;
    return selection;
}

QPushButton* mainButton(QWidget* window, const QString& name) {
    for (QPushButton* button : window->findChildren<QPushButton*>(name)) {
        if (button->window() == window)
            return button;
    }
    return nullptr;
}

} // namespace

using tm2::bench::median;
using tm2::bench::printSpread;
using tm2::bench::timed;
using tm2::bench::timedWithCpu;

// An ID3v2.3 frame: name, size, no flags, data.
QByteArray id3v23Frame(const char* id, const QByteArray& data) {
    QByteArray frame(id);
    for (const int shift : {24, 16, 8, 0})
        frame += char((data.size() >> shift) & 0xFF);
    return frame + QByteArray(2, '\0') + data;
}

// `count` songs: an ID3v2.3 tag with a title, an artist and a 100 KB JPEG
// front cover, then ten 128 kbit/s frames of silence; no ID3v1 tag.
void makePictureSongs(const QString& folder, int count) {
    const QByteArray picture =
        id3v23Frame("APIC", "\0image/jpeg\0\x03\0"_ba + QByteArray(100 * 1024, '\x5A'));
    QByteArray frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x64';
    for (int i = 0; i < count; ++i) {
        const QByteArray frames = id3v23Frame("TIT2", "\0Song "_ba + QByteArray::number(i)) +
                                  id3v23Frame("TPE1", "\0Artist "_ba + QByteArray::number(i % 97)) +
                                  picture;
        QByteArray tag("ID3\x03\x00\x00"_ba);
        for (const int shift : {21, 14, 7, 0})
            tag += char((frames.size() >> shift) & 0x7F);
        QFile file(folder + QStringLiteral("/pictured %1.mp3").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(tag + frames + frame.repeated(10)) < 0)
            std::abort();
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int songs = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int leaves = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int stallSongs = argc > 3 ? std::atoi(argv[3]) : 50000;
    const int pictureSongs = argc > 4 ? std::atoi(argv[4]) : 10000;
    constexpr int runs = 7;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("songs"));
    const QString tree = dir.filePath(QStringLiteral("tree"));
    QDir().mkpath(folder);
    tm2::bench::makeSongCorpus(folder, songs);
    const int treeFiles = makeTree(tree, leaves);
    const QByteArray encodedFolder = QFile::encodeName(folder);
    const QByteArray encodedTree = QFile::encodeName(tree);

    tm2::MainWindow window;
    // A folder of more than 32767 songs is told in a message box; the
    // benchmark counts the messages instead of waiting for a click.
    int messages = 0;
    window.setMessageSink([&messages](const QString&, const QString&) { ++messages; });
    window.show();
    window.findChild<tm2::FolderTree*>(QStringLiteral("Dir1"))->setPath(folder);
    tm2::bench::waitUntilExposed(window);

    auto* folderList = window.findChild<tm2::SongListView*>(QStringLiteral("List2"));
    QPushButton* invert = mainButton(&window, QStringLiteral("Command15"));
    const tm2::ListSelection fragmented = everyOtherRow(folderList->rowCount());
    tm2::bench::RangeSelectFloor rangeFloor(folderList->lines(), folderList->size());

    SilentHost host;
    NoEvents events;
    tm2::bench::Samples plainList, listing, windowListing, plainSelect, inversion;
    std::vector<double> serial, plainTree, walk;
    long checksum = 0;
    int gathered = 0;
    for (int run = 0; run < runs; ++run) {
        plainList.add(timedWithCpu([&] { checksum += plainListing(encodedFolder); }));
        listing.add(timedWithCpu([&] {
            tm2::AppState state;
            tm2::Dir1_Change(state, host, folder);
            checksum += state.folder.count();
        }));
        serial.push_back(timed([&] { checksum += serialListing(host, folder); }));
        windowListing.add(timedWithCpu([&] { window.RefreshList1(); }));
        plainSelect.add(rangeFloor.measure());
        folderList->setListSelection(fragmented);
        tm2::bench::letEventsRun();
        inversion.add(tm2::bench::timedWithCpu([&] {
            invert->click();
            tm2::bench::letEventsRun();
        }));
        checksum += folderList->selectionModel()->selectedIndexes().size();
        plainTree.push_back(timed([&] {
            checksum +=
                plainWalk(::open(encodedTree.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }));
        walk.push_back(timed([&] {
            tm2::AppState state;
            tm2::RecursiveGet(state, tree, events);
            gathered = state.playlist.count();
        }));
    }

    // Cold: the page cache emptied before each timed listing.
    constexpr int coldRuns = 5;
    bool cold = true;
    std::vector<double> coldPlain, coldParallel, coldSerial, coldListing;
    for (int run = 0; run < coldRuns && cold; ++run) {
        cold = dropPageCache();
        coldPlain.push_back(timed([&] { checksum += plainListing(encodedFolder); }));
        cold = cold && dropPageCache();
        coldParallel.push_back(timed([&] { checksum += parallelPlainListing(encodedFolder); }));
        cold = cold && dropPageCache();
        coldSerial.push_back(timed([&] { checksum += serialListing(host, folder); }));
        cold = cold && dropPageCache();
        coldListing.push_back(timed([&] {
            tm2::AppState state;
            tm2::Dir1_Change(state, host, folder);
            checksum += state.folder.count();
        }));
    }

    // The window's event loop while it lists a big folder, entered from the
    // folder tree as a double click enters it, and listed again.
    const QString stallFolder = dir.filePath(QStringLiteral("stall"));
    QDir().mkpath(stallFolder);
    tm2::bench::makeSongCorpus(stallFolder, stallSongs);
    auto* folderTree = window.findChild<tm2::FolderTree*>(QStringLiteral("Dir1"));
    constexpr int stallRuns = 3;
    std::vector<double> enterStall, relistStall;
    for (int run = 0; run < stallRuns; ++run) {
        folderTree->setPath(folder);
        enterStall.push_back(longestStall([&] { folderTree->setPath(stallFolder); }));
        relistStall.push_back(longestStall([&] { window.RefreshList1(); }));
    }

    // Songs with a cover picture in their ID3v2 tag, listed warm with and
    // without ID3v2 tags read, alternately.
    const QString pictureFolder = dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictureFolder);
    makePictureSongs(pictureFolder, pictureSongs);
    tm2::bench::Samples pictureOff, pictureOn;
    int picturesTagged = 0;
    for (int run = 0; run < runs + 1; ++run) {
        const auto list = [&](bool modern) {
            tm2::AppState state;
            state.settings.ReadModernTags = modern;
            tm2::Dir1_Change(state, host, pictureFolder);
            if (modern)
                picturesTagged = static_cast<int>(
                    std::count_if(state.folder.rows().begin(), state.folder.rows().end(),
                                  [](const tm2::FolderRow& row) {
                                      return row.line.startsWith(QLatin1Char('"'));
                                  }));
            checksum += state.folder.count();
        };
        // The first pass warms the page cache.
        const tm2::bench::Sample off = timedWithCpu([&] { list(false); });
        const tm2::bench::Sample on = timedWithCpu([&] { list(true); });
        if (run > 0) {
            pictureOff.add(off);
            pictureOn.add(on);
        }
    }
    QDir(pictureFolder).removeRecursively();

    const double p = median(plainList.wall), l = median(listing.wall),
                 w = median(windowListing.wall);
    const double pc = median(plainList.cpu), lc = median(listing.cpu),
                 wc = median(windowListing.cpu);
    const double t = median(plainTree), g = median(walk);
    std::printf("median of %d runs (checksum %ld)\n", runs, checksum);
    std::printf("folder of %d songs\n", songs);
    std::printf("  plain C listing loop    %8.1f ms  CPU %8.1f ms\n", p, pc);
    std::printf("  serial listing          %8.1f ms   %.2fx plain (each song read in turn)\n",
                median(serial), median(serial) / p);
    std::printf("  folder listing          %8.1f ms   %.2fx plain  CPU %8.1f ms   %.2fx plain\n", l,
                l / p, lc, lc / pc);
    std::printf("  window folder listing   %8.1f ms   %.2fx plain  CPU %8.1f ms   %.2fx plain "
                "(status line, lists)\n",
                w, w / p, wc, wc / pc);
    std::printf("  spread (median, lowest-highest): plain wall");
    printSpread(plainList.wall);
    std::printf(", CPU");
    printSpread(plainList.cpu);
    std::printf("\n                                  window wall");
    printSpread(windowListing.wall);
    std::printf(", CPU");
    printSpread(windowListing.cpu);
    std::printf("\n");
    std::printf("  \"!\" with every other row selected (%d ranges each way)\n",
                (folderList->rowCount() + 1) / 2);
    plainSelect.print("ranges selected, painted");
    inversion.print("window \"!\"");
    std::printf("  %-26s %.2fx wall, %.2fx CPU\n", "",
                inversion.medianWall() / plainSelect.medianWall(),
                inversion.medianCpu() / plainSelect.medianCpu());
    std::printf("tree of %d files in %d album folders, %d songs gathered\n", treeFiles, leaves,
                gathered);
    std::printf("  plain readdir walk      %8.1f ms\n", t);
    std::printf("  Recurse Directory walk  %8.1f ms   %.2fx plain\n", g, g / t);
    std::printf("longest stall of the event loop (an event posted every 5 ms), folder of %d "
                "songs, %d runs\n",
                stallSongs, stallRuns);
    const int expectedMessages = stallSongs > tm2::MaxTableRows ? 2 * stallRuns : 0;
    if (messages != expectedMessages)
        std::printf("  (%d messages about a cut folder, %d expected)\n", messages,
                    expectedMessages);
    std::printf("  entering the folder   ");
    printSpread(enterStall);
    std::printf("\n  listing it again      ");
    printSpread(relistStall);
    std::printf("\n");
    std::printf("folder of %d songs with a 100 KB cover picture in an ID3v2 tag, no ID3v1 "
                "tag (%d shown from their tag), warm, median of %d runs\n",
                pictureSongs, picturesTagged, runs);
    pictureOff.print("listing, option off");
    pictureOn.print("listing, ID3v2 tags read");
    std::printf("  %-26s %.2fx wall, %.2fx CPU\n", "",
                pictureOn.medianWall() / pictureOff.medianWall(),
                pictureOn.medianCpu() / pictureOff.medianCpu());
    if (cold) {
        const double cp = median(coldPlain), cs = median(coldSerial), cl = median(coldListing);
        const double cq = median(coldParallel);
        std::printf("cold page cache (dropped before each listing), median of %d runs\n", coldRuns);
        std::printf("  plain C listing loop    %8.1f ms\n", cp);
        std::printf("  8-thread C loop         %8.1f ms   %.2fx plain\n", cq, cq / cp);
        std::printf("  serial listing          %8.1f ms   %.2fx plain (each song read in turn)\n",
                    cs, cs / cp);
        std::printf("  folder listing          %8.1f ms   %.2fx plain, %.2fx the best C loop\n", cl,
                    cl / cp, cl / std::min(cp, cq));
        std::printf("  spread: 8-thread C loop");
        printSpread(coldParallel);
        std::printf(", folder listing");
        printSpread(coldListing);
        std::printf("\n");
    } else {
        std::printf("cold page cache: could not drop the cache (no right to write "
                    "/proc/sys/vm/drop_caches); no cold figures\n");
    }
    return 0;
}
