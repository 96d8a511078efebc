#pragma once

#include "winplay3/OutputChoice.h"

#include <cstddef>

struct out123_struct;

namespace tm2::winplay3 {

// libout123 behind the few calls the player makes. Used from the decoding
// thread only. When the chosen device cannot be opened or started the
// output is silent: it takes the data and plays nothing, and the caller
// keeps the songs' pace itself.
class AudioOutput {
public:
    explicit AudioOutput(const OutputChoice& choice);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // False when no sound reaches a device or file (null output, or the
    // device failed); the caller then paces the songs itself.
    bool isSilent() const { return handle_ == nullptr; }
    // Set once the device was asked for and could not be had.
    bool deviceFailed() const { return deviceFailed_; }

    // Starts the output in this format of signed 16-bit samples; a running
    // output in the same format goes on, so songs follow without a break.
    // A device that fails here makes the output silent.
    void start(long rate, int channels);
    // libout123 may change the data in place (byte order, muting).
    void play(void* data, std::size_t bytes);
    void pause();
    void resume();
    // Ends the output: `drain` lets buffered sound play out, otherwise it is
    // dropped. A WAV file is completed and closed here.
    void stop(bool drain);

private:
    void fail();

    out123_struct* handle_ = nullptr;
    bool started_ = false;
    bool paused_ = false;
    bool deviceFailed_ = false;
    bool isDevice_ = false;
    long rate_ = 0;
    int channels_ = 0;
};

} // namespace tm2::winplay3
