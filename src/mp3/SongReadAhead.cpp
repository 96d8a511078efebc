#include "mp3/SongReadAhead.h"

#include <algorithm>
#include <climits>

namespace tm2 {

SongReadAhead::SongReadAhead(QStringList paths, int readers, int window)
    : paths_(std::move(paths)), count_(static_cast<int>(paths_.size())),
      window_(std::max(1, window)) {
    // One song gains nothing from a thread.
    const int threads = count_ < 2 ? 0 : std::clamp(readers, 0, count_);
    if (threads == 0)
        return;
    ring_ = std::make_unique<Slot[]>(static_cast<size_t>(window_));
    readers_.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i)
        readers_.emplace_back([this] { readSongs(); });
}

SongReadAhead::~SongReadAhead() {
    stopReaders();
}

void SongReadAhead::stopReaders() {
    stopping_.store(true);
    // Readers waiting for room wake up, see the stop and leave; the
    // jthreads join as the vector goes.
    taken_.store(INT_MAX);
    taken_.notify_all();
    readers_.clear();
}

void SongReadAhead::readSongs() {
    for (;;) {
        const int song = claimed_.fetch_add(1, std::memory_order_relaxed);
        if (song >= count_)
            return;
        // The slot is free once the song a window before this one is taken.
        for (int taken = taken_.load(std::memory_order_acquire); song - taken >= window_;
             taken = taken_.load(std::memory_order_acquire)) {
            if (stopping_.load())
                return;
            taken_.wait(taken, std::memory_order_acquire);
        }
        if (stopping_.load())
            return;
        Slot& slot = ring_[static_cast<size_t>(song % window_)];
        slot.bytes = readSongFile(paths_.at(song));
        slot.song.store(song, std::memory_order_release);
        slot.song.notify_one();
    }
}

SongFileBytes SongReadAhead::next() {
    const int song = taken_.load(std::memory_order_relaxed);
    Q_ASSERT(song < count_);
    if (readers_.empty()) {
        taken_.store(song + 1, std::memory_order_relaxed);
        return readSongFile(paths_.at(song));
    }
    Slot& slot = ring_[static_cast<size_t>(song % window_)];
    for (int filled = slot.song.load(std::memory_order_acquire); filled != song;
         filled = slot.song.load(std::memory_order_acquire))
        slot.song.wait(filled, std::memory_order_acquire);
    SongFileBytes bytes = slot.bytes;
    taken_.store(song + 1, std::memory_order_release);
    taken_.notify_all();
    return bytes;
}

} // namespace tm2
