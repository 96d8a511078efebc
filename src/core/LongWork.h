#pragma once

#include <functional>

namespace tm2 {

// Runs work that can take long, such as reading a folder of many thousand
// entries, so that its window goes on meanwhile: the work may run on a
// thread of its own, so it must touch no widget. Without a runner the work
// runs at once on the caller's thread.
class LongWork {
public:
    virtual ~LongWork() = default;
    // Returns when `work` has finished.
    virtual void run(const std::function<void()>& work) = 0;

    // Runs `work` through `runner`, or at once when there is none.
    static void runThrough(LongWork* runner, const std::function<void()>& work) {
        if (runner)
            runner->run(work);
        else
            work();
    }
};

} // namespace tm2
