// The player's window with a 32,767-song list: handing it the list, until
// every row shows its song's label, and "Next", against a floor timed in the
// same run, alternating: filling a plain list view with the 32,767 file
// names, a plain loop reading the same bytes of every song, and setting the
// text of the two rows whose mark moves. For the list it also times the
// longest single stretch of work on the window's thread (a call, or one
// event's delivery). Beside wall time it prints CPU time: the window
// thread's for the work on it, the whole process's (the readers' included)
// for the plain reads and until every label is in. The songs do not decode;
// the player is stopped after each list and each "Next", so that it does
// not skip through them.
//
// With "id3v2" the tagged songs carry their title and artist in an ID3v2
// tag at their start instead of an ID3v1 tag at their end, so every label
// is read through libmpg123.
//
//   xvfb-run -a build/bench/bench_player [runs] [id3v2]

#include "PlainSongRead.h"
#include "SongCorpus.h"
#include "Timing.h"
#include "core/fs/PathCodec.h"
#include "winplay3/PlayerWindow.h"
#include "winplay3/SongLabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace {

double milliseconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The CPU time of the calling thread only: the window's, not the readers'.
double threadMilliseconds() {
    return milliseconds(CLOCK_THREAD_CPUTIME_ID);
}

// Wall and whole-process CPU time of one piece of work.
using Cost = tm2::bench::Sample;

template <class F> Cost measured(F&& work) {
    return tm2::bench::timedWithCpu(work);
}

// The same with the CPU time of the calling thread.
template <class F> Cost measuredOnThisThread(F&& work) {
    const double cpuStart = threadMilliseconds();
    const double wall = tm2::bench::timed(work);
    return {wall, threadMilliseconds() - cpuStart};
}

// The longest delivery of one event at the top of the event loop: what the
// window's thread did in one go while the loop was meant to turn.
class MeteredApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        const double cpuStart = threadMilliseconds();
        QElapsedTimer timer;
        timer.start();
        const bool done = QApplication::notify(receiver, event);
        longest_.wall = std::max(longest_.wall, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        longest_.cpu = std::max(longest_.cpu, threadMilliseconds() - cpuStart);
        --depth_;
        return done;
    }

    // The longest wall time and, apart, the longest CPU time of the
    // window's thread that one event took since the last call.
    Cost takeLongest() { return std::exchange(longest_, Cost{}); }

private:
    int depth_ = 0;
    Cost longest_;
};

using Series = tm2::bench::Samples;

void print(const char* name, const Series& series, const Series* floor) {
    const auto [wallMin, wallMax] = std::minmax_element(series.wall.begin(), series.wall.end());
    std::printf("  %-44s %8.2f ms (%.2f-%.2f)", name, tm2::bench::median(series.wall), *wallMin,
                *wallMax);
    if (!series.cpu.empty())
        std::printf("  CPU %8.2f ms", tm2::bench::median(series.cpu));
    if (floor)
        std::printf("  %6.2fx wall",
                    tm2::bench::median(series.wall) / tm2::bench::median(floor->wall));
    if (floor && !series.cpu.empty() && !floor->cpu.empty())
        std::printf(" %6.2fx CPU", tm2::bench::median(series.cpu) / tm2::bench::median(floor->cpu));
    std::printf("\n");
}

QString fileName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QPushButton* button(QWidget& window, const char* name) {
    auto* found = window.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "no button %s\n", name);
        std::exit(1);
    }
    return found;
}

// A small ID3v2.3 tag with a Latin-1 title and artist.
QByteArray id3v2Tag(const QByteArray& title, const QByteArray& artist) {
    const auto bigEndian = [](int value, int bitsPerByte) {
        const int mask = (1 << bitsPerByte) - 1;
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[3 - i] = static_cast<char>((value >> (i * bitsPerByte)) & mask);
        return bytes;
    };
    const auto frame = [&](const char* id, const QByteArray& text) {
        // Flags, then text encoding 0 (Latin-1).
        return QByteArray(id) + bigEndian(int(text.size()) + 1, 8) + QByteArray(3, '\0') + text;
    };
    const QByteArray frames = frame("TIT2", title) + frame("TPE1", artist);
    return QByteArray("ID3\x03\x00\x00", 6) + bigEndian(int(frames.size()), 7) + frames;
}

// Moves every ID3v1 tag of the corpus into an ID3v2 tag at the song's start.
void moveTagsToTheFront(const QStringList& paths) {
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            std::exit(1);
        const QByteArray bytes = file.readAll();
        if (!bytes.right(128).startsWith("TAG"))
            continue;
        const QByteArray block = bytes.right(128);
        const QByteArray song = id3v2Tag(block.mid(3, 30).trimmed(), block.mid(33, 30).trimmed()) +
                                bytes.first(bytes.size() - 128);
        if (!file.resize(0) || !file.seek(0) || file.write(song) != song.size())
            std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    MeteredApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const bool id3v2 = argc > 2 && std::strcmp(argv[2], "id3v2") == 0;
    constexpr int songs = 32767;
    constexpr int nextClicks = 20;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("songs"));
    QDir().mkpath(folder);
    const QStringList paths = tm2::bench::makeSongCorpus(folder, songs);
    if (id3v2)
        moveTagsToTheFront(paths);
    std::vector<QByteArray> pathBytes;
    for (const QString& path : paths)
        pathBytes.push_back(tm2::pathToBytes(path));
    // The last row's label tells when every label is in: rows get theirs in
    // order, and that song has a tag.
    const int lastRow = songs - 1;
    const QString lastLabel = tm2::winplay3::songLabel(paths[lastRow]);
    if (lastLabel == fileName(paths[lastRow]))
        return 1;

    tm2::winplay3::PlayerWindow window({tm2::winplay3::OutputChoice::Kind::Null});
    window.show();
    QCoreApplication::processEvents();
    auto* view = window.findChild<QAbstractItemView*>(QStringLiteral("songList"));
    QPushButton* next = button(window, "nextButton");
    QPushButton* stop = button(window, "stopButton");

    QStringListModel plainModel;
    QListView plainView;
    plainView.setUniformItemSizes(true);
    plainView.setModel(&plainModel);
    plainView.show();
    QCoreApplication::processEvents();

    Series setList, longest, allLabels, windowLabels, nextSong;
    Series floorFill, floorReads, floorAll, floorMark;
    long checksum = 0;
    for (int run = 0; run < runs; ++run) {
        // The player: the list handed over, then the loop turned until the
        // last label is in. Stopping at once keeps the songs, which do not
        // decode, from being skipped one after another.
        window.setList({});
        QCoreApplication::processEvents();
        app.takeLongest();
        const double cpuStart = tm2::bench::processCpuMilliseconds();
        const double windowCpuStart = threadMilliseconds();
        QElapsedTimer whole;
        whole.start();
        const Cost call = measuredOnThisThread([&] {
            window.setList({paths, {}});
            stop->click();
        });
        QAbstractItemModel* model = view->model();
        const auto lastIsIn = [&] {
            return model->index(lastRow, 0).data().toString() == lastLabel;
        };
        if (!lastIsIn()) {
            QEventLoop loop;
            const auto connection =
                QObject::connect(model, &QAbstractItemModel::dataChanged, &loop, [&] {
                    if (lastIsIn())
                        loop.quit();
                });
            QTimer::singleShot(60000, &loop, [&] {
                std::fprintf(stderr, "labels not in after a minute\n");
                std::exit(1);
            });
            loop.exec();
            QObject::disconnect(connection);
        }
        QCoreApplication::processEvents();
        allLabels.add({static_cast<double>(whole.nsecsElapsed()) / 1e6,
                       tm2::bench::processCpuMilliseconds() - cpuStart});
        windowLabels.add({static_cast<double>(whole.nsecsElapsed()) / 1e6,
                          threadMilliseconds() - windowCpuStart});
        setList.add(call);
        const Cost event = app.takeLongest();
        longest.add({std::max(call.wall, event.wall), std::max(call.cpu, event.cpu)});
        if (model->rowCount() != songs ||
            model->index(1, 0).data().toString() != tm2::winplay3::songLabel(paths[1]))
            return 1;

        for (int click = 0; click < nextClicks; ++click) {
            nextSong.add(measuredOnThisThread([&] {
                next->click();
                stop->click();
                QCoreApplication::processEvents();
            }));
        }
        checksum += window.currentIndex();

        // The floor: the file names shown at once, the plain reads, and
        // the two rows whose mark moves.
        plainModel.setStringList({});
        QCoreApplication::processEvents();
        const Cost fill = measuredOnThisThread([&] {
            QStringList lines;
            lines.reserve(songs);
            for (const QString& path : paths)
                lines.append(fileName(path));
            plainModel.setStringList(lines);
            QCoreApplication::processEvents();
        });
        const Cost reads = measured([&] {
            for (const QByteArray& path : pathBytes)
                checksum += tm2::bench::plainSongRead(path.constData());
        });
        floorFill.add(fill);
        floorReads.add(reads);
        floorAll.add({fill.wall + reads.wall, fill.cpu + reads.cpu});
        for (int click = 0; click < nextClicks; ++click) {
            floorMark.add(measuredOnThisThread([&] {
                const QModelIndex from = plainModel.index(click, 0);
                const QModelIndex to = plainModel.index(click + 1, 0);
                plainModel.setData(from, fileName(paths[click]));
                plainModel.setData(to, QStringLiteral("\u25B6 ") + fileName(paths[click + 1]));
                QCoreApplication::processEvents();
            }));
        }
    }

    if (id3v2)
        std::printf("Tags in ID3v2 at the songs' start\n");
    std::printf("%d-song list, medians of %d runs (min-max) (checksum %ld)\n", songs, runs,
                checksum);
    std::printf("CPU: of the window's thread, but of the whole process for the reads and until "
                "every label is in\n");
    std::printf(" floor\n");
    print("file names into a plain list view", floorFill, nullptr);
    print("plain reads of every song", floorReads, nullptr);
    print("both", floorAll, nullptr);
    print("two rows' texts set (per click)", floorMark, nullptr);
    std::printf(" player\n");
    print("setList call", setList, &floorFill);
    print("longest stretch on the window's thread", longest, &floorFill);
    print("until every label is in", allLabels, &floorAll);
    print("the same, CPU of the window's thread", windowLabels, &floorFill);
    print("\"Next\" (per click)", nextSong, &floorMark);
    return 0;
}
