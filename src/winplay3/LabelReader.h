#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tm2::winplay3 {

// Reads the labels of a list's songs (songLabel) on a thread of its own and
// hands them back in list order, a batch at a time, through labelsRead() on
// the thread the reader belongs to. A new list drops the one being read,
// and labels of a dropped list that are still on their way are not handed
// on. Every member function belongs to the reader's own thread.
class LabelReader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Stops the thread and waits for it.
    ~LabelReader() override;
    LabelReader(const LabelReader&) = delete;
    LabelReader& operator=(const LabelReader&) = delete;

    // Starts reading the labels of `paths`, in place of any list before.
    void read(const QStringList& paths);
    // Drops the list being read and ends the thread; returns when it has
    // ended. A later read() starts it again.
    void stop();

Q_SIGNALS:
    // The labels of the songs from `first` on, of the list last given to
    // read().
    void labelsRead(int first, const QStringList& labels);

private:
    // The thread: waits for a list and reads it, until told to quit.
    void run();
    void readList(const QStringList& paths, int generation);
    // Hands a batch over to the reader's own thread, where it is passed on
    // only if its list is still the one wanted.
    void handOver(int generation, int first, const QStringList& labels);

    // Counts the lists given, on the reader's own thread.
    int generation_ = 0;
    // The list the thread should be reading; a change makes it drop the
    // list it reads.
    std::atomic<int> wanted_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<QStringList> pending_; // guarded by mutex_
    int pendingGeneration_ = 0;          // guarded by mutex_
    bool quit_ = false;                  // guarded by mutex_
    std::thread thread_;
};

} // namespace tm2::winplay3
