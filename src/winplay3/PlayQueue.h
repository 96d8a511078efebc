#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tm2::winplay3 {

// The list being played and where the player stands in it: stopped,
// playing or paused, which song is current and how far into it. It plays
// the list once, from its first song to its last, and then stops. It asks
// the playback for sound through its request signals and learns what
// became of a song through the report calls; each play request carries a
// new token, and a report with an older token belongs to a song that was
// replaced meanwhile and is ignored.
class PlayQueue : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };

    using QObject::QObject;

    // Replaces the list and plays it from its first song; an empty list
    // stops the player.
    void setSongs(const QStringList& songs);

    const QStringList& songs() const { return songs_; }
    int currentIndex() const { return current_; }
    State state() const { return state_; }
    double elapsedSeconds() const { return elapsed_; }
    double totalSeconds() const { return total_; }

    // Play/Pause: pauses or resumes the song; when stopped, plays the
    // current song from its start (the selected row when there is none).
    void playOrPause(int selectedRow);
    void stop();
    void next() { step(1); }
    void previous() { step(-1); }
    void playAt(int index);
    // Seeks by a step from where the song stands, kept inside the song.
    void seekBy(double seconds);
    void seekTo(double seconds);

    // What the playback reports.
    void songStarted(int token, double totalSeconds);
    void songProgressed(int token, double seconds);
    void songFinished(int token);
    void songFailed(int token, const QString& note);

Q_SIGNALS:
    // Requests to the playback.
    void playRequested(const QString& path, int token);
    void pauseRequested(bool paused);
    void seekRequested(double seconds);
    // `drain`: the sound plays out (the end of the list).
    void stopRequested(bool drain);

    // For whoever shows the player.
    void currentChanged(int index);
    void stateChanged(tm2::winplay3::PlayQueue::State state);
    void timeChanged(double elapsedSeconds, double totalSeconds);
    // The song at `index` could not be played and was passed over.
    void skipped(int index, const QString& note);
    // The last song ended, or the last song was skipped.
    void listEnded();

private:
    void step(int offset);
    void setState(State state);
    void setTime(double elapsedSeconds);
    // The next song, or the end of the list.
    void advance();
    // Stops the playback (`drain`: its sound plays out) and ignores what
    // it still reports of the song.
    void halt(bool drain);

    QStringList songs_;
    int current_ = -1;
    int token_ = 0;
    State state_ = State::Stopped;
    double elapsed_ = 0;
    double total_ = 0;
};

} // namespace tm2::winplay3
