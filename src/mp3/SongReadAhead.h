#pragma once

#include "mp3/SongFile.h"

#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tm2 {

// Reads the songs of an ordered list of paths (readSongFile, so with the
// same results, errors included) on a few reader threads, ahead of the one
// who takes them: on a cold page cache the reads wait on the disk, and the
// disk serves several at once. The results are taken strictly in list
// order on the calling thread, at most `window` songs ahead of the last one
// taken. A list too short to gain from threads is read on the calling
// thread as each song is taken.
//
// Every member function belongs to the thread that made the object; the
// readers touch nothing but the object's own ring.
class SongReadAhead {
public:
    static constexpr int DefaultReaders = 8;
    static constexpr int DefaultWindow = 256;

    explicit SongReadAhead(QStringList paths, int readers = DefaultReaders,
                           int window = DefaultWindow);
    // Stops the readers, whatever is still unread, and waits for them.
    ~SongReadAhead();
    SongReadAhead(const SongReadAhead&) = delete;
    SongReadAhead& operator=(const SongReadAhead&) = delete;

    // Whether a song is left to take.
    bool hasNext() const { return taken_.load(std::memory_order_relaxed) < count_; }
    // The bytes of the next song of the list; waits until they are read.
    // Only while hasNext().
    SongFileBytes next();
    // How many reader threads run (0: the songs are read as they are taken).
    int readerCount() const { return static_cast<int>(readers_.size()); }

private:
    struct Slot {
        // The list index of the song whose bytes the slot holds; -1 at first.
        std::atomic<int> song{-1};
        SongFileBytes bytes;
    };

    void readSongs();
    void stopReaders();

    const QStringList paths_;
    const int count_;
    const int window_;
    std::unique_ptr<Slot[]> ring_;
    // The next list index a reader takes on.
    std::atomic<int> claimed_{0};
    // Songs handed out by next(); a reader may fill the slot of song i once
    // song i - window has been taken.
    std::atomic<int> taken_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::jthread> readers_;
};

} // namespace tm2
