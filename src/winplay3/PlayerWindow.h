#pragma once

#include "winplay3/OutputChoice.h"
#include "winplay3/PlayQueue.h"
#include "winplay3/PlayerList.h"

#include <QWidget>

class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace tm2::winplay3 {

class LabelReader;
class Playback;
class SongListModel;

// The player's one window, titled "WinPlay3": the list with the current song
// marked, the song's name, elapsed and total time, the buttons, a seek and a
// volume slider, and notes on what was skipped. It shows its play queue,
// hands the queue's requests to the playback and the playback's reports to
// the queue.
class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(const OutputChoice& output, QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // Replaces the list and plays it from its first song. The list shows
    // at once, each song by its file name until its label is read.
    void setList(const PlayerList& list);
    // Plays an M3U playlist or a single song, as the command line names it.
    void open(const QString& path);

    int currentIndex() const { return queue_->currentIndex(); }
    bool isPlaying() const { return queue_->state() == PlayQueue::State::Playing; }
    const PlayQueue& queue() const { return *queue_; }
    // The volume slider's place, 0 to 1.
    double volume() const;

    // The player's commands. The buttons, keys and sliders and the desktop's
    // media controls all come here.
    void playOrPause();
    // Play starts or resumes; Pause pauses; each does nothing where it
    // stands already.
    void play();
    void pause();
    void stop();
    void next();
    void previous();
    // Seeks by a step from where the song stands, kept inside the song.
    void seekBy(double seconds);
    void seekTo(double seconds);
    // Moves the volume slider (0 to 1, kept inside).
    void setVolume(double volume);
    // Brings the window up, restored from minimised.
    void bringUp();

Q_SIGNALS:
    // The last song ended, or the last song was skipped.
    void listEnded();
    void volumeChanged(double volume);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectPlayback();
    void connectControls();
    void changeVolume(int step);
    void playSelected();
    void showCurrent(int index);
    void showState(PlayQueue::State state);
    void showTime(double seconds, double totalSeconds);
    void addNote(const QString& note);

    Playback* playback_ = nullptr;
    PlayQueue* queue_ = nullptr;
    SongListModel* songs_ = nullptr;
    LabelReader* labels_ = nullptr;

    QListView* list_ = nullptr;
    QLabel* song_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* device_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* next_ = nullptr;
    QSlider* seek_ = nullptr;
    QSlider* volume_ = nullptr;
};

} // namespace tm2::winplay3
