#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace tm2::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds `work` takes.
template <class F> double timed(F&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds of the process's CPU time so far, all threads.
inline double processCpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One timing: the wall time and the process's CPU time, in milliseconds.
struct Sample {
    double wall = 0;
    double cpu = 0;
};

template <class F> Sample timedWithCpu(F&& work) {
    const double cpuStart = processCpuMilliseconds();
    const double wall = timed(work);
    return {wall, processCpuMilliseconds() - cpuStart};
}

// The samples of one piece of work, printed as the medians of wall and CPU
// time with their spread (lowest–highest).
struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(Sample sample) {
        wall.push_back(sample.wall);
        cpu.push_back(sample.cpu);
    }
    double medianWall() const { return median(wall); }
    double medianCpu() const { return median(cpu); }
    void print(const char* name) const {
        const auto [wallLow, wallHigh] = std::minmax_element(wall.begin(), wall.end());
        const auto [cpuLow, cpuHigh] = std::minmax_element(cpu.begin(), cpu.end());
        std::printf("  %-26s wall %7.1f ms (%.1f-%.1f)  CPU %7.1f ms (%.1f-%.1f)\n", name,
                    medianWall(), *wallLow, *wallHigh, medianCpu(), *cpuLow, *cpuHigh);
    }
};

// "12.3 ms (11.9-13.0)": the median and the range of the runs.
inline void printSpread(const std::vector<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("%8.1f ms (%.1f-%.1f)", median(values), *low, *high);
}

} // namespace tm2::bench
