#pragma once

#include <QElapsedTimer>

#include <algorithm>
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

} // namespace tm2::bench
