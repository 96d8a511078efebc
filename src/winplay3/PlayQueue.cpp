/*
 * Moves the play queue through its states and turns commands into requests for the playback, while
 * tracking the current index and the elapsed and total time. Each playAt and each halt increments
 * token_. The report calls then drop anything the playback sends with an older token.
 */
#include "winplay3/PlayQueue.h"

#include <algorithm>

namespace tm2::winplay3 {

namespace {

// A seek step stops short of the song's end, so that it lands in the song.
constexpr double seekEndMargin = 0.1;

} // namespace

void PlayQueue::setSongs(const QStringList& songs) {
    songs_ = songs;
    // current_ is reset before playAt, so no song is marked current until playing starts. An empty
    // list stops without draining.
    current_ = -1;
    Q_EMIT currentChanged(current_);
    if (songs_.isEmpty()) {
        halt(false);
        return;
    }
    playAt(0);
}

void PlayQueue::playAt(int index) {
    if (index < 0 || index >= songs_.size())
        return;
    current_ = index;
    // This invalidates any report still in flight for the previous song. total_ stays zero until
    // songStarted gives the new length.
    ++token_;
    total_ = 0;
    Q_EMIT playRequested(songs_[index], token_);
    Q_EMIT currentChanged(current_);
    setState(State::Playing);
    setTime(0);
}

void PlayQueue::playOrPause(int selectedRow) {
    switch (state_) {
    case State::Stopped:
        // A selected row is used only when no song is current. After stop, current_ is kept, so
        // this restarts that same song from its start.
        if (selectedRow >= 0 && current_ < 0)
            playAt(selectedRow);
        else
            playAt(std::max(current_, 0));
        return;
    case State::Playing:
        Q_EMIT pauseRequested(true);
        setState(State::Paused);
        return;
    case State::Paused:
        Q_EMIT pauseRequested(false);
        setState(State::Playing);
        return;
    }
}

void PlayQueue::stop() {
    halt(false);
    setTime(0);
}

void PlayQueue::step(int offset) {
    // playAt ignores an index out of range, so next on the last song, or previous on the first,
    // does nothing.
    playAt(current_ + offset);
}

void PlayQueue::seekBy(double seconds) {
    if (state_ == State::Stopped)
        return;
    // For example, elapsed 58, total 60 and a step of +10 give 59.9. With a total of 0, the upper
    // bound is 0, so the target is 0.
    const double target =
        std::clamp(elapsed_ + seconds, 0.0, std::max(total_ - seekEndMargin, 0.0));
    Q_EMIT seekRequested(target);
    setTime(target);
}

void PlayQueue::seekTo(double seconds) {
    // Unlike seekBy, this neither clamps nor calls setTime; the new time arrives with the
    // playback's next progress report.
    Q_EMIT seekRequested(seconds);
}

void PlayQueue::songStarted(int token, double totalSeconds) {
    if (token != token_)
        return;
    total_ = totalSeconds;
    setTime(0);
}

void PlayQueue::songProgressed(int token, double seconds) {
    if (token == token_)
        setTime(seconds);
}

void PlayQueue::songFinished(int token) {
    if (token == token_)
        advance();
}

void PlayQueue::songFailed(int token, const QString& note) {
    if (token != token_)
        return;
    Q_EMIT skipped(current_, note);
    advance();
}

void PlayQueue::advance() {
    if (current_ + 1 < songs_.size()) {
        playAt(current_ + 1);
        return;
    }
    // The last song's sound plays out; the current song stays marked.
    halt(true);
    Q_EMIT listEnded();
}

void PlayQueue::halt(bool drain) {
    // Reports of the song that was playing no longer count.
    ++token_;
    Q_EMIT stopRequested(drain);
    setState(State::Stopped);
}

void PlayQueue::setState(State state) {
    // A repeated state emits nothing, so listeners see only real transitions.
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT stateChanged(state_);
}

void PlayQueue::setTime(double elapsedSeconds) {
    elapsed_ = elapsedSeconds;
    // timeChanged is emitted on every call, even when the time is unchanged.
    Q_EMIT timeChanged(elapsed_, total_);
}

} // namespace tm2::winplay3
