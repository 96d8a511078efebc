/*
 * A libout123 handle that is null whenever the output is silent: a null choice never makes one,
 * and fail() deletes it, so every later call returns early. start() keeps a running output in the
 * same format and otherwise drains, stops and restarts it. pause() and resume() track paused_, so
 * each is sent to libout123 only on a change.
 */
#include "winplay3/AudioOutput.h"

#include <fmt123.h>
#include <out123.h>

namespace tm2::winplay3 {

AudioOutput::AudioOutput(const OutputChoice& choice) {
    if (choice.kind == OutputChoice::Kind::Null)
        return;
    isDevice_ = choice.kind == OutputChoice::Kind::Device;
    handle_ = out123_new();
    if (handle_ == nullptr) {
        // A handle that cannot be made counts as a device failure only when a device was chosen.
        deviceFailed_ = isDevice_;
        return;
    }
    // Without this, a machine with no sound prints pages of driver errors.
    out123_param2(handle_, OUT123_ADD_FLAGS, OUT123_QUIET, 0.0, nullptr);
    // Naming the drivers keeps libout123 from probing jack, nas and openal.
    const int opened = isDevice_ ? out123_open(handle_, "pulse,alsa", nullptr)
                                 : out123_open(handle_, "wav", choice.wavPath.constData());
    if (opened != OUT123_OK)
        fail();
}

AudioOutput::~AudioOutput() {
    // Buffered sound is dropped, not played out.
    stop(false);
    if (handle_ != nullptr)
        out123_del(handle_);
}

void AudioOutput::fail() {
    if (handle_ != nullptr)
        out123_del(handle_);
    handle_ = nullptr;
    started_ = false;
    deviceFailed_ = true;
}

void AudioOutput::start(long rate, int channels) {
    if (handle_ == nullptr)
        return;
    // Same format: no drain and no restart, so the next song follows without a gap.
    if (started_ && rate == rate_ && channels == channels_) {
        resume();
        return;
    }
    stop(true);
    if (out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) != OUT123_OK) {
        fail();
        return;
    }
    started_ = true;
    paused_ = false;
    rate_ = rate;
    channels_ = channels;
}

void AudioOutput::play(void* data, std::size_t bytes) {
    if (handle_ == nullptr || !started_)
        return;
    paused_ = false;
    // A short write fails the output only for a device that reports an error; a short write to a
    // WAV file is let pass.
    if (out123_play(handle_, data, bytes) < bytes && isDevice_ &&
        out123_errcode(handle_) != OUT123_OK)
        fail();
}

void AudioOutput::pause() {
    if (handle_ != nullptr && started_ && !paused_) {
        out123_pause(handle_);
        paused_ = true;
    }
}

void AudioOutput::resume() {
    if (handle_ != nullptr && started_ && paused_) {
        out123_continue(handle_);
        paused_ = false;
    }
}

void AudioOutput::stop(bool drain) {
    if (handle_ == nullptr || !started_)
        return;
    if (drain)
        out123_drain(handle_);
    else
        out123_drop(handle_);
    out123_stop(handle_);
    started_ = false;
    paused_ = false;
}

} // namespace tm2::winplay3
