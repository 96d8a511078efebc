#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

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

// Milliseconds of CPU the whole process has used, every thread counted.
inline double processCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The wall and CPU milliseconds of the runs of one piece of work.
struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Runs `work` once, adding its wall time and the process's CPU time to
// `samples`.
template <class F> void timedWithCpu(Samples& samples, F&& work) {
    const double cpuBefore = processCpuMs();
    samples.wall.push_back(timed(work));
    samples.cpu.push_back(processCpuMs() - cpuBefore);
}

// "12.3 ms (11.9-13.0)": the median and the range of the runs.
inline void printSpread(const std::vector<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("%8.1f ms (%.1f-%.1f)", median(values), *low, *high);
}

} // namespace tm2::bench
