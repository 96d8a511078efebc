/*
 * generation_ counts the lists on the owner's thread, wanted_ tells the worker which list it
 * should still be reading, and pending_, under mutex_, carries the next list. read() and stop()
 * bump generation_ and wanted_, so readList() gives up at its next song and batches already posted
 * are dropped by handOver's check.
 */
#include "winplay3/LabelReader.h"

#include "mp3/SongReadAhead.h"
#include "winplay3/SongLabel.h"

#include <QElapsedTimer>

#include <utility>

namespace tm2::winplay3 {

namespace {

// The first batch goes out soon, for the rows in sight. Later ones go out
// when they have waited this long: the list view repaints for each batch,
// shown rows or not, and a slow disk still shows progress.
constexpr qsizetype firstBatchSongs = 64;
constexpr qint64 batchMilliseconds = 100;

} // namespace

LabelReader::~LabelReader() {
    stop();
}

void LabelReader::read(const QStringList& paths) {
    const int generation = ++generation_;
    {
        std::lock_guard lock(mutex_);
        pending_ = paths;
        pendingGeneration_ = generation;
        wanted_.store(generation);
        // Cleared so that a read() after stop() runs again; the joined thread is no longer
        // joinable, so a new one starts below.
        quit_ = false;
    }
    wake_.notify_one();
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void LabelReader::stop() {
    const int generation = ++generation_;
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
        wanted_.store(generation);
        quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void LabelReader::run() {
    for (;;) {
        QStringList paths;
        int generation = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_)
                return;
            // Only the latest list is read: read() overwrites pending_, so a list replaced before
            // the worker took it is never read.
            paths = std::move(*pending_);
            pending_.reset();
            generation = pendingGeneration_;
        }
        readList(paths, generation);
    }
}

void LabelReader::readList(const QStringList& paths, int generation) {
    SongReadAhead songs(paths);
    QStringList batch;
    int first = 0;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    for (int song = 0; songs.hasNext(); ++song) {
        if (wanted_.load() != generation)
            return;
        batch.append(songLabel(paths[song], songs.next()));
        // On a fast disk with 200 songs, the first batch goes out at 64 songs with first 0; later
        // batches go every 100 ms or at the last song, with first becoming song + 1.
        const bool firstIsDue = first == 0 && batch.size() >= firstBatchSongs;
        if (firstIsDue || sinceHandOver.hasExpired(batchMilliseconds) || !songs.hasNext()) {
            handOver(generation, first, std::exchange(batch, {}));
            first = song + 1;
            sinceHandOver.restart();
        }
    }
}

void LabelReader::handOver(int generation, int first, const QStringList& labels) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, first, labels] {
            // generation_ is read here on the owner's thread, so a batch whose list was replaced
            // after it left never gets its labels out.
            if (generation == generation_)
                Q_EMIT labelsRead(first, labels);
        },
        Qt::QueuedConnection);
}

} // namespace tm2::winplay3
