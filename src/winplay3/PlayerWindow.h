#pragma once

#include "winplay3/OutputChoice.h"
#include "winplay3/PlayerList.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace tm2::winplay3 {

class Playback;

// The player's one window, titled "WinPlay3": the list with the current song
// marked, the song's name, elapsed and total time, the buttons, a seek and a
// volume slider, and notes on what was skipped. It plays the list from the
// first song to the last and then stops.
class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(const OutputChoice& output, QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // Replaces the list and plays it from its first song.
    void setList(const PlayerList& list);

    int currentIndex() const { return current_; }
    bool isPlaying() const { return state_ == State::Playing; }

Q_SIGNALS:
    // The last song ended, or the last song was skipped.
    void listEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class State { Stopped, Playing, Paused };

    void playIndex(int index);
    void togglePlay();
    void stopPlaying();
    void stepSong(int step);
    void seekBy(double seconds);
    void changeVolume(int step);
    void playSelected();
    void advance();
    void markCurrent();
    void showState();
    void showTime(double seconds);
    void addNote(const QString& note);

    void onStarted(int token, double totalSeconds);
    void onProgressed(int token, double seconds);
    void onFinished(int token);
    void onFailed(int token, const QString& note);

    Playback* playback_ = nullptr;
    QStringList songs_;
    QStringList labels_;
    int current_ = -1;
    int token_ = 0;
    State state_ = State::Stopped;
    double elapsed_ = 0;
    double total_ = 0;

    QListWidget* list_ = nullptr;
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
