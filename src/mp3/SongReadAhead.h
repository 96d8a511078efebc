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
// taken.
//
// Songs in the page cache read faster on the calling thread than threads
// can hand them over, so the songs are read there as each is taken until a
// run of reads has to go to the disk; the readers start then and take over
// from the next song. A list of one song is always read there.
//
// Every member function belongs to the thread that made the object; the
// readers touch nothing but the object's own ring.
class SongReadAhead {
public:
    static constexpr int DefaultReaders = 8;
    static constexpr int DefaultWindow = 256;

    explicit SongReadAhead(QStringList paths, int readers = DefaultReaders,
                           int window = DefaultWindow);
    // Each song read as `reading` says.
    SongReadAhead(QStringList paths, SongReading reading, int readers = DefaultReaders,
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
    // Starts the readers now rather than when reads turn out slow.
    void startReaders();

private:
    struct Slot {
        // The list index of the song whose bytes the slot holds; -1 at first.
        std::atomic<int> song{-1};
        SongFileBytes bytes;
    };

    void readSongs();
    void stopReaders();
    SongFileBytes readHere(int song);

    const QStringList paths_;
    const int count_;
    const SongReading reading_;
    const int wantedReaders_;
    const int window_;
    // The reads on the calling thread of the current run, and the blocks
    // the thread had read from a disk when it began.
    int runReads_ = 0;
    long runStartBlocks_ = 0;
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
