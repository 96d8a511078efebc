// Start-up of the whole program with no songs and with 1,000, 10,000 and
// 32,767 restored songs, from its start to its main window shown and
// painted, against a floor program that reads the same bytes and fills a
// list, alternating in one run. The floor runs twice: as the plain list, and
// with a caption in each kind of control the main window shows, which is
// what drawing any text at all costs. Each run is measured three ways: the CPU
// time of the whole child process (user and system, which other users of
// a shared machine disturb far less than the wall time), the wall time and
// the peak memory. Both run under the offscreen platform in a temporary
// working folder holding the settings file.
//
//   build/bench/bench_startup [runs] [other-build-of-tumblemix2]
//
// A second build of the program (an earlier version, say) is timed in the
// same run when given.

#include "SongCorpus.h"
#include "Timing.h"
#include "core/SongTables.h"
#include "core/fs/PathCodec.h"
#include "core/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double cpuMilliseconds = 0;
    double wallMilliseconds = 0;
    double peakMiB = 0;
};

double milliseconds(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs a program to its end; the child's CPU time, the wall time and the
// child's peak resident memory. Exits the benchmark when the program fails.
Run runProgram(const char* program, const char* option) {
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(option), nullptr};
    if (!option)
        argv[1] = nullptr;
    const double start = now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double elapsed = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program, status);
        std::exit(1);
    }
    return {milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime), elapsed,
            double(usage.ru_maxrss) / 1024.0};
}

void writeSettings(const QString& folder, const QStringList& corpus, int songs) {
    tm2::SettingsFileValues values;
    values.playerPath = QStringLiteral("/bin/true");
    values.show.fill(1);
    values.lastPath = folder + QStringLiteral("/empty");
    for (int i = 0; i < songs; ++i)
        values.playlistPaths.append(corpus[i % corpus.size()]);
    QFile file(folder + QLatin1Char('/') + QString::fromLatin1(tm2::SettingsFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(tm2::settingsFileText(values)) < 0)
        std::exit(1);
}

// The median of `values` with their least and greatest, as "12.3 (11.9-14.0)".
struct Spread {
    double median = 0, least = 0, greatest = 0;
};

Spread spreadOf(const std::vector<double>& values) {
    const auto [least, greatest] = std::minmax_element(values.begin(), values.end());
    return {tm2::bench::median(values), *least, *greatest};
}

void printSpread(const Spread& s) {
    std::printf(" %8.1f (%6.1f-%6.1f)", s.median, s.least, s.greatest);
}

// What start-up with `songs` restored songs may cost against the floor:
// its CPU time at most this many times the floor's, and this much more
// peak memory.
struct Goal {
    int songs;
    double cpuRatio;
    double extraMiB;
};

constexpr Goal goals[] = {{0, 2.0, 5}, {tm2::MaxTableRows, 1.2, 8}};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const char* const other = argc > 2 ? argv[2] : nullptr;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir dir;
    // Without a runtime folder every child would warn about it on each start.
    ::setenv("XDG_RUNTIME_DIR", tm2::pathToBytes(dir.path()).constData(), 0);
    QDir(dir.path()).mkpath(QStringLiteral("songs"));
    QDir(dir.path()).mkpath(QStringLiteral("empty"));
    const QStringList corpus =
        tm2::bench::makeSongCorpus(dir.filePath(QStringLiteral("songs")), 10000);
    if (!QDir::setCurrent(dir.path()))
        return 1;

    std::printf("start-up to the shown main window, median (least-greatest) of %d runs each\n",
                runs);
    std::printf("%-8s %6s %24s %7s %24s %7s %24s %7s\n", "", "songs", "CPU ms", "ratio", "wall ms",
                "ratio", "peak MiB", "extra");
    for (const int songs : {0, 1000, 10000, tm2::MaxTableRows}) {
        writeSettings(dir.path(), corpus, songs);
        constexpr int Kinds = 4;
        std::vector<double> cpu[Kinds], wall[Kinds], peak[Kinds];
        for (int run = 0; run < runs; ++run) {
            const Run measured[Kinds] = {runProgram(TM2_STARTUP_FLOOR, nullptr),
                                         runProgram(TM2_STARTUP_FLOOR, "--captions"),
                                         runProgram(TM2_PROGRAM, "--quit-when-shown"),
                                         other ? runProgram(other, "--quit-when-shown") : Run{}};
            for (int i = 0; i < Kinds; ++i) {
                cpu[i].push_back(measured[i].cpuMilliseconds);
                wall[i].push_back(measured[i].wallMilliseconds);
                peak[i].push_back(measured[i].peakMiB);
            }
        }
        const Spread floorCpu = spreadOf(cpu[0]), floorWall = spreadOf(wall[0]),
                     floorPeak = spreadOf(peak[0]);
        const char* const names[Kinds] = {"floor", "captions", "program", "other"};
        for (int i = 0; i < (other ? Kinds : Kinds - 1); ++i) {
            const Spread c = spreadOf(cpu[i]), w = spreadOf(wall[i]), m = spreadOf(peak[i]);
            std::printf("%-8s %6d", names[i], songs);
            printSpread(c);
            std::printf(" %6.2fx", c.median / floorCpu.median);
            printSpread(w);
            std::printf(" %6.2fx", w.median / floorWall.median);
            printSpread(m);
            std::printf(" %+7.1f\n", m.median - floorPeak.median);
        }
        std::printf("program against the captions floor: CPU %.2fx, memory %+.1f MiB\n",
                    spreadOf(cpu[2]).median / spreadOf(cpu[1]).median,
                    spreadOf(peak[2]).median - spreadOf(peak[1]).median);
        for (const Goal& goal : goals) {
            if (goal.songs != songs)
                continue;
            const double ratio = spreadOf(cpu[2]).median / floorCpu.median;
            const double extra = spreadOf(peak[2]).median - floorPeak.median;
            std::printf("goal at %d songs: CPU <= %.1fx (%s), memory <= %+.0f MiB (%s)\n", songs,
                        goal.cpuRatio, ratio <= goal.cpuRatio ? "met" : "missed", goal.extraMiB,
                        extra <= goal.extraMiB ? "met" : "missed");
        }
    }
    return 0;
}
