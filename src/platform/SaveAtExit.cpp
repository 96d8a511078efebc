#include "platform/SaveAtExit.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace tm2 {

namespace {

// Made before the handler is registered, so exit() runs the handler first
// and destroys this after it.
std::function<void()>& pendingSave() {
    static std::function<void()> save;
    return save;
}

void runPendingSave() {
    // Taken out before it runs, so it runs once.
    const std::function<void()> save = std::exchange(pendingSave(), nullptr);
    if (save)
        save();
}

} // namespace

void saveAtExit(std::function<void()> save) {
    pendingSave() = std::move(save);
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(runPendingSave); });
}

void cancelSaveAtExit() {
    pendingSave() = nullptr;
}

} // namespace tm2
