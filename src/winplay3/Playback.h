#pragma once

#include "winplay3/OutputChoice.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

namespace tm2::winplay3 {

// Plays one song at a time on a thread of its own: it decodes, writes to
// the output and, when the output is silent, keeps the song's real pace.
// Calls return at once; what happens is reported by the signals, each
// carrying the token of the play() it belongs to, so reports of a song
// that was replaced meanwhile can be told apart.
class Playback : public QObject {
    Q_OBJECT
public:
    explicit Playback(const OutputChoice& output, QObject* parent = nullptr);
    ~Playback() override;

    void play(const QString& path, int token);
    void setPaused(bool paused);
    void seekTo(double seconds);
    void setVolume(double factor); // 0 to 1
    // Ends the song and the output: `drain` lets the sound play out (the
    // end of the list), otherwise it stops at once.
    void stop(bool drain);
    // Stops, closes the output and ends the thread; returns when done.
    void shutdown();
    // Whether noSoundDevice() was sent, for a receiver connected late.
    bool lacksSoundDevice() const { return noSoundDevice_; }

Q_SIGNALS:
    void started(int token, double totalSeconds);
    void progressed(int token, double seconds);
    void finished(int token);
    void failed(int token, const QString& note);
    // The sound device could not be had; sound goes nowhere from now on.
    void noSoundDevice();
    // The output was stopped and closed (after stop() or shutdown()).
    void outputClosed();

private:
    struct Requests {
        std::optional<QString> path;
        int token = 0;
        std::optional<double> seekSeconds;
        std::optional<bool> stopDrain;
        bool paused = false;
        double volume = 1.0;
        bool quit = false;
        bool anyPending() const { return quit || path || seekSeconds || stopDrain; }
    };

    // What the decoding thread keeps between its rounds.
    struct Worker;

    void run(const OutputChoice& output);
    // Whether a request differs from what the thread is doing; with the
    // mutex held.
    bool requestWaits(const Worker& worker) const;
    // Waits until there is something to do and takes the requests made.
    Requests takeRequests(const Worker& worker);
    // Acts on the requests; false when a song asked for cannot be opened.
    bool applyRequests(Worker& worker, const Requests& taken);
    bool openSong(Worker& worker, const QString& path, int token);
    // Decodes one block and hands it to the output.
    void playBlock(Worker& worker);
    // With silent output, waits as long as the block's sound would take.
    void keepPace(Worker& worker, std::size_t bytes);
    void reportProgress(Worker& worker);
    void reportDevice(Worker& worker);

    std::mutex mutex_;
    std::condition_variable wake_;
    Requests requests_;
    std::atomic<bool> noSoundDevice_ = false;
    std::thread thread_;
};

} // namespace tm2::winplay3
