#include "mp3/SongReadAhead.h"

#include <algorithm>
#include <climits>

#include <sys/resource.h>

namespace tm2 {

namespace {

// Reads on the calling thread are looked at in runs of this many.
constexpr int ReadsPerRun = 16;
// The readers start after a run that read at least this much from a disk:
// a page (eight 512-byte blocks) per song on average. The odd block a warm
// run reads (a folder's or a file's metadata) does not start them.
constexpr long DiskBlocksPerRun = 8L * ReadsPerRun;

// Blocks this thread has read from a disk so far (the kernel counts reads
// that missed the page cache, not the preemptions a busy machine causes).
long blocksReadFromDisk() {
    struct rusage usage {};
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : 0;
}

} // namespace

SongReadAhead::SongReadAhead(QStringList paths, int readers, int window)
    : SongReadAhead(std::move(paths), SongReading::Plain, readers, window) {}

SongReadAhead::SongReadAhead(QStringList paths, SongReading reading, int readers, int window)
    : paths_(std::move(paths)), count_(static_cast<int>(paths_.size())), reading_(reading),
      wantedReaders_(std::clamp(readers, 0, count_)), window_(std::max(1, window)) {}

void SongReadAhead::startReaders() {
    // One song gains nothing from a thread.
    if (!readers_.empty() || count_ < 2 || wantedReaders_ == 0)
        return;
    ring_ = std::make_unique<Slot[]>(static_cast<size_t>(window_));
    claimed_.store(taken_.load());
    readers_.reserve(static_cast<size_t>(wantedReaders_));
    for (int i = 0; i < wantedReaders_; ++i)
        readers_.emplace_back([this] { readSongs(); });
}

SongFileBytes SongReadAhead::readHere(int song) {
    if (runReads_ == 0)
        runStartBlocks_ = blocksReadFromDisk();
    SongFileBytes bytes = readSongFile(paths_.at(song), reading_);
    if (++runReads_ == ReadsPerRun) {
        runReads_ = 0;
        if (blocksReadFromDisk() - runStartBlocks_ >= DiskBlocksPerRun)
            startReaders();
    }
    return bytes;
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
        slot.bytes = readSongFile(paths_.at(song), reading_);
        slot.song.store(song, std::memory_order_release);
        slot.song.notify_one();
    }
}

SongFileBytes SongReadAhead::next() {
    const int song = taken_.load(std::memory_order_relaxed);
    Q_ASSERT(song < count_);
    if (readers_.empty()) {
        // Taken before it is read, so readers started by this read begin
        // with the song after it.
        taken_.store(song + 1, std::memory_order_relaxed);
        return readHere(song);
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
