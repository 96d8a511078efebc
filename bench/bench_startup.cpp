// Start-up of the whole program with 1,000, 10,000 and 32,767 restored
// songs, from its start to its main window shown and painted, against a
// floor program that reads the same bytes and fills a list, alternating in
// one run; with the peak memory of each. Both run under the offscreen
// platform in a temporary working folder holding the settings file.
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
    double milliseconds = 0;
    double peakMiB = 0;
};

double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs a program to its end; the wall time and the child's peak resident
// memory. Exits the benchmark when the program fails.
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
    return {elapsed, double(usage.ru_maxrss) / 1024.0};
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

} // namespace

using tm2::bench::median;

// Start-up with a full playlist may take this much longer than the floor
// and hold this much more memory.
constexpr double goalRatio = 1.2;
constexpr double goalExtraMiB = 8;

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

    std::printf("start-up to the shown main window, median of %d runs each\n", runs);
    std::printf("%-8s %7s %10s %7s %10s %10s\n", "", "songs", "ms", "ratio", "peak MiB",
                "extra MiB");
    for (const int songs : {1000, 10000, 32767}) {
        writeSettings(dir.path(), corpus, songs);
        std::vector<double> times[3], peaks[3];
        for (int run = 0; run < runs; ++run) {
            const Run measured[3] = {runProgram(TM2_STARTUP_FLOOR, nullptr),
                                     runProgram(TM2_PROGRAM, "--quit-when-shown"),
                                     other ? runProgram(other, "--quit-when-shown") : Run{}};
            for (int i = 0; i < 3; ++i) {
                times[i].push_back(measured[i].milliseconds);
                peaks[i].push_back(measured[i].peakMiB);
            }
        }
        const double floorTime = median(times[0]), floorPeak = median(peaks[0]);
        const char* const names[3] = {"floor", "program", "other"};
        for (int i = 0; i < (other ? 3 : 2); ++i) {
            const double t = median(times[i]), m = median(peaks[i]);
            std::printf("%-8s %7d %10.1f %6.2fx %10.1f %+10.1f\n", names[i], songs, t,
                        t / floorTime, m, m - floorPeak);
        }
        if (songs == tm2::MaxTableRows) {
            const double ratio = median(times[1]) / floorTime;
            const double extra = median(peaks[1]) - floorPeak;
            std::printf("goal at %d songs: time <= %.2fx (%s), memory <= %+.0f MiB (%s)\n", songs,
                        goalRatio, ratio <= goalRatio ? "met" : "missed", goalExtraMiB,
                        extra <= goalExtraMiB ? "met" : "missed");
        }
    }
    return 0;
}
