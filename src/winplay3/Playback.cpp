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
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(double(samples) / double(rate)));
}

} // namespace

Playback::Playback(const OutputChoice& output, QObject* parent) : QObject(parent) {
    thread_ = std::thread([this, output] { run(output); });
}

Playback::~Playback() {
    shutdown();
}

void Playback::play(const QString& path, int token) {
    std::lock_guard lock(mutex_);
    requests_.path = path;
    requests_.token = token;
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
    if (thread_.joinable())
        thread_.join();
}

void Playback::run(const OutputChoice& choice) {
    AudioOutput output(choice);
    bool reportedMissing = false;
    const auto reportDevice = [&] {
        if (output.deviceFailed() && !reportedMissing) {
            reportedMissing = true;
            noSoundDevice_ = true;
            Q_EMIT noSoundDevice();
        }
    };
    reportDevice();

    Mp3Decoder decoder;
    std::vector<unsigned char> buffer(std::max<std::size_t>(decoder.blockSize(), 4608));
    int token = 0;
    bool paused = false;
    double volume = -1;
    Clock::time_point paceStart{};
    qint64 pacedSamples = 0;
    Clock::time_point lastProgress{};

    const auto restartPace = [&] {
        paceStart = Clock::now();
        pacedSamples = 0;
    };

    for (;;) {
        Requests taken;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] {
                return requests_.anyPending() || requests_.paused != paused ||
                       requests_.volume != volume || (decoder.isOpen() && !requests_.paused);
            });
            taken = requests_;
            requests_.path.reset();
            requests_.seekSeconds.reset();
            requests_.stopDrain.reset();
        }
        if (taken.quit)
            break;

        if (taken.stopDrain) {
            decoder.close();
            output.stop(*taken.stopDrain);
            Q_EMIT outputClosed();
        }
        if (taken.volume != volume) {
            volume = taken.volume;
            decoder.setVolume(volume);
        }
        if (taken.path) {
            token = taken.token;
            if (!decoder.open(*taken.path)) {
                Q_EMIT failed(token, decoder.errorText());
                continue;
            }
            decoder.setVolume(volume);
            output.start(decoder.rate(), decoder.channels());
            reportDevice();
            restartPace();
            lastProgress = Clock::now();
            Q_EMIT started(token, double(decoder.totalSamples()) / double(decoder.rate()));
        }
        if (taken.paused != paused) {
            paused = taken.paused;
            if (paused)
                output.pause();
            else
                output.resume();
            restartPace();
        }
        if (taken.seekSeconds && decoder.isOpen()) {
            decoder.seek(qint64(*taken.seekSeconds * double(decoder.rate())));
            restartPace();
            Q_EMIT progressed(token, double(decoder.position()) / double(decoder.rate()));
        }
        if (!decoder.isOpen() || paused)
            continue;

        std::size_t got = 0;
        const Mp3Decoder::Read read = decoder.read(buffer.data(), buffer.size(), got);
        if (read == Mp3Decoder::Read::Failed) {
            const QString note = decoder.errorText();
            decoder.close();
            Q_EMIT failed(token, note);
            continue;
        }
        if (read == Mp3Decoder::Read::Done) {
            decoder.close();
            Q_EMIT finished(token);
            continue;
        }
        output.play(buffer.data(), got);
        reportDevice();
        if (output.isSilent()) {
            // Nothing paces us: wait as long as the sound would take, waking
            // early for any request.
            const long frameBytes = 2L * decoder.channels();
            pacedSamples += qint64(got) / frameBytes;
            const auto target = paceTarget(paceStart, pacedSamples, decoder.rate());
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, target, [&] {
                return requests_.anyPending() || requests_.paused != paused ||
                       requests_.volume != volume;
            });
        }
        if (Clock::now() - lastProgress >= progressInterval) {
            lastProgress = Clock::now();
            Q_EMIT progressed(token, double(decoder.position()) / double(decoder.rate()));
        }
    }
    decoder.close();
    output.stop(false);
    Q_EMIT outputClosed();
}

} // namespace tm2::winplay3
