/*
 * Runs decoding and output on a worker thread started in the constructor. The public calls only
 * write into the shared requests_ under mutex_ and notify wake_. The worker's loop waits for a
 * request or for more sound to play, takes a copy of the requests, and applies stop, volume, new
 * song, pause and seek in that order. It then decodes and plays one block. Results go back as
 * started, progressed, finished, failed and outputClosed signals, tagged with the play token so
 * the queue can drop stale ones.
 */
#include "winplay3/Playback.h"

#include "winplay3/AudioOutput.h"
#include "winplay3/Mp3Decoder.h"

#include <chrono>
#include <vector>

namespace tm2::winplay3 {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(200);

// Where silent output should stand: `samples` played since `start`.
Clock::time_point paceTarget(Clock::time_point start, qint64 samples, long rate) {
    // For example, 44100 samples at 44100 Hz put the target one second after start.
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(double(samples) / double(rate)));
}

} // namespace

Playback::Playback(const OutputChoice& output, QObject* parent) : QObject(parent) {
    // The choice is captured by value, so the thread holds its own copy after the constructor
    // returns.
    thread_ = std::thread([this, output] { run(output); });
}

Playback::~Playback() {
    shutdown();
}

void Playback::play(const QString& path, int token) {
    std::lock_guard lock(mutex_);
    requests_.path = path;
    requests_.token = token;
    // A new song drops any pending seek and always starts unpaused.
    requests_.seekSeconds.reset();
    requests_.paused = false;
    wake_.notify_one();
}

void Playback::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    requests_.paused = paused;
    wake_.notify_one();
}

void Playback::seekTo(double seconds) {
    std::lock_guard lock(mutex_);
    requests_.seekSeconds = seconds;
    wake_.notify_one();
}

void Playback::setVolume(double factor) {
    std::lock_guard lock(mutex_);
    requests_.volume = factor;
    wake_.notify_one();
}

void Playback::stop(bool drain) {
    std::lock_guard lock(mutex_);
    // Clearing path cancels a play request that has not been taken yet, so the stop wins.
    requests_.path.reset();
    requests_.seekSeconds.reset();
    requests_.stopDrain = drain;
    wake_.notify_one();
}

void Playback::shutdown() {
    {
        std::lock_guard lock(mutex_);
        requests_.quit = true;
        wake_.notify_one();
    }
    // After a join the thread is no longer joinable, so a second shutdown, such as the
    // destructor's after an explicit call, does not join again.
    if (thread_.joinable())
        thread_.join();
}

struct Playback::Worker {
    explicit Worker(const OutputChoice& choice) : output(choice) {}

    AudioOutput output;
    Mp3Decoder decoder;
    // The buffer is at least 4608 bytes, whatever block size the decoder reports.
    std::vector<unsigned char> buffer =
        std::vector<unsigned char>(std::max<std::size_t>(decoder.blockSize(), 4608));
    bool reportedMissing = false;
    int token = 0;
    bool paused = false;
    // The volume starts at -1, outside 0 to 1, so any requested factor in that range counts as a
    // change on the first comparison.
    double volume = -1;
    Clock::time_point paceStart{};
    qint64 pacedSamples = 0;
    Clock::time_point lastProgress{};

    void restartPace() {
        paceStart = Clock::now();
        pacedSamples = 0;
    }
    double seconds(qint64 samples) const { return double(samples) / double(decoder.rate()); }
};

void Playback::run(const OutputChoice& choice) {
    Worker worker(choice);
    // The device is checked before any song plays, so a missing device is reported at start.
    reportDevice(worker);
    for (;;) {
        const Requests taken = takeRequests(worker);
        if (taken.quit)
            break;
        // When a song fails to open, the loop skips playing and goes back to waiting.
        if (!applyRequests(worker, taken))
            continue;
        if (worker.decoder.isOpen() && !worker.paused)
            playBlock(worker);
    }
    worker.decoder.close();
    worker.output.stop(false);
    Q_EMIT outputClosed();
}

bool Playback::requestWaits(const Worker& worker) const {
    // True for a pending one-shot request, or when the requested pause or volume differs from what
    // the worker has applied.
    return requests_.anyPending() || requests_.paused != worker.paused ||
           requests_.volume != worker.volume;
}

Playback::Requests Playback::takeRequests(const Worker& worker) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] {
        // While a song is open and unpaused the wait returns at once, so the loop keeps decoding.
        // When paused or idle, it sleeps until a request arrives.
        return requestWaits(worker) || (worker.decoder.isOpen() && !requests_.paused);
    });
    Requests taken = requests_;
    // One-shot requests are cleared once taken. paused and volume are levels that stay in place
    // and are compared with the worker's values each round.
    requests_.path.reset();
    requests_.seekSeconds.reset();
    requests_.stopDrain.reset();
    return taken;
}

bool Playback::applyRequests(Worker& worker, const Requests& taken) {
    // Stop is handled first, so a stop followed by a play in the same batch closes the old song
    // before the new one opens.
    if (taken.stopDrain) {
        worker.decoder.close();
        worker.output.stop(*taken.stopDrain);
        Q_EMIT outputClosed();
    }
    if (taken.volume != worker.volume) {
        worker.volume = taken.volume;
        worker.decoder.setVolume(worker.volume);
    }
    // After a failed open, a seek taken in this round is lost. The pause level stays in requests_
    // and is taken again in the next round.
    if (taken.path && !openSong(worker, *taken.path, taken.token))
        return false;
    if (taken.paused != worker.paused) {
        worker.paused = taken.paused;
        if (worker.paused)
            worker.output.pause();
        else
            worker.output.resume();
        // The silent pace restarts from now, so time spent paused is not made up by playing
        // faster.
        worker.restartPace();
    }
    if (taken.seekSeconds && worker.decoder.isOpen()) {
        Mp3Decoder& decoder = worker.decoder;
        // For example, 12.5 s at 44100 Hz is sample 551250.
        decoder.seek(qint64(*taken.seekSeconds * double(decoder.rate())));
        worker.restartPace();
        // The position is reported at once, so the shown time jumps with the seek.
        Q_EMIT progressed(worker.token, worker.seconds(decoder.position()));
    }
    return true;
}

bool Playback::openSong(Worker& worker, const QString& path, int token) {
    Mp3Decoder& decoder = worker.decoder;
    worker.token = token;
    if (!decoder.open(path)) {
        Q_EMIT failed(token, decoder.errorText());
        return false;
    }
    decoder.setVolume(worker.volume);
    // The output is started anew for each song, with that song's rate and channel count.
    worker.output.start(decoder.rate(), decoder.channels());
    reportDevice(worker);
    worker.restartPace();
    worker.lastProgress = Clock::now();
    Q_EMIT started(token, worker.seconds(decoder.totalSamples()));
    return true;
}

void Playback::playBlock(Worker& worker) {
    Mp3Decoder& decoder = worker.decoder;
    std::size_t got = 0;
    const Mp3Decoder::Read read = decoder.read(worker.buffer.data(), worker.buffer.size(), got);
    if (read == Mp3Decoder::Read::Failed) {
        const QString note = decoder.errorText();
        // Closing the decoder makes the loop wait for the next request instead of reading again.
        decoder.close();
        Q_EMIT failed(worker.token, note);
        return;
    }
    if (read == Mp3Decoder::Read::Done) {
        decoder.close();
        Q_EMIT finished(worker.token);
        return;
    }
    worker.output.play(worker.buffer.data(), got);
    reportDevice(worker);
    if (worker.output.isSilent())
        keepPace(worker, got);
    reportProgress(worker);
}

void Playback::keepPace(Worker& worker, std::size_t bytes) {
    // Nothing else paces the sound: wait as long as it would take, waking
    // early for any request.
    const long frameBytes = 2L * worker.decoder.channels();
    // Each sample takes two bytes per channel, so a stereo frame is 4 bytes and 4608 bytes are
    // 1152 frames.
    worker.pacedSamples += qint64(bytes) / frameBytes;
    const auto target = paceTarget(worker.paceStart, worker.pacedSamples, worker.decoder.rate());
    std::unique_lock lock(mutex_);
    // The wait lasts until the target time or until requestWaits holds, so a stop, seek or pause
    // cuts the sleep short.
    wake_.wait_until(lock, target, [&] { return requestWaits(worker); });
}

void Playback::reportProgress(Worker& worker) {
    // Progress is reported at most once every 200 ms.
    if (Clock::now() - worker.lastProgress < progressInterval)
        return;
    worker.lastProgress = Clock::now();
    Q_EMIT progressed(worker.token, worker.seconds(worker.decoder.position()));
}

void Playback::reportDevice(Worker& worker) {
    // A device failure is reported once per worker, on the first check that finds it.
    if (!worker.output.deviceFailed() || worker.reportedMissing)
        return;
    worker.reportedMissing = true;
    noSoundDevice_ = true;
    Q_EMIT noSoundDevice();
}

} // namespace tm2::winplay3
