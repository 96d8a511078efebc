/*
 * Builds the player's window and joins three parts through signals: the play queue decides what
 * plays, the playback plays it and reports back, and the window shows what the queue reports.
 * Every button, key and slider goes through a command method that calls the queue, except volume,
 * which goes straight to the playback. The song list model shows labels that the label reader
 * fills in over time. The playback thread and the label reader are stopped both on close and on
 * destruction.
 */
#include "winplay3/PlayerWindow.h"

#include "winplay3/LabelReader.h"
#include "winplay3/Playback.h"
#include "winplay3/SongLabel.h"
#include "winplay3/SongListModel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tm2::winplay3 {

namespace {

// These are the arrow-key steps: five seconds of song for Left and Right, and five points of the 0
// to 100 volume slider for Up and Down.
constexpr double seekStepSeconds = 5.0;
constexpr int volumeStep = 5;

QString clockText(double seconds) {
    // Floors to whole seconds and shows a negative time as 0:00; 125.9 gives "2:05", and 3725
    // gives "62:05", since minutes do not roll over into hours.
    const int whole = std::max(0, int(std::lround(std::floor(seconds))));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Keys belong to the window's shortcuts, not to a focused button.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

PlayerWindow::PlayerWindow(const OutputChoice& output, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WinPlay3"));
    setWindowTitle(QStringLiteral("WinPlay3"));

    songs_ = new SongListModel(this);
    labels_ = new LabelReader(this);
    connect(labels_, &LabelReader::labelsRead, songs_, &SongListModel::setLabels);
    // The current song's name follows its label when the reader brings it.
    connect(labels_, &LabelReader::labelsRead, this, [this](int first, const QStringList& labels) {
        const int current = songs_->current();
        // Only a batch that covers the current row updates the song's name: first 10 with 5 labels
        // covers rows 10 to 14.
        if (current >= first && current < first + labels.size())
            song_->setText(songs_->label(current));
    });
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("songList"));
    list_->setModel(songs_);
    list_->setUniformItemSizes(true);
    list_->setFocusPolicy(Qt::NoFocus);
    song_ = new QLabel(this);
    song_->setObjectName(QStringLiteral("songLabel"));
    song_->setTextFormat(Qt::PlainText);
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("timeLabel"));
    device_ = new QLabel(this);
    device_->setObjectName(QStringLiteral("deviceLabel"));
    // Stays hidden until the playback reports that it has no sound device.
    device_->hide();
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setReadOnly(true);
    notes_->setFocusPolicy(Qt::NoFocus);
    notes_->setMaximumHeight(70);

    previous_ = makeButton(QStringLiteral("Previous"), QStringLiteral("previousButton"), this);
    play_ = makeButton(QStringLiteral("Play"), QStringLiteral("playButton"), this);
    stop_ = makeButton(QStringLiteral("Stop"), QStringLiteral("stopButton"), this);
    next_ = makeButton(QStringLiteral("Next"), QStringLiteral("nextButton"), this);
    seek_ = new QSlider(Qt::Horizontal, this);
    seek_->setObjectName(QStringLiteral("seekSlider"));
    seek_->setFocusPolicy(Qt::NoFocus);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("volumeSlider"));
    volume_->setFocusPolicy(Qt::NoFocus);
    volume_->setRange(0, 100);
    // This is set before connectControls wires valueChanged, so this first value does not reach
    // the playback, whose requests also start at volume 1.0.
    volume_->setValue(100);
    volume_->setMaximumWidth(120);

    auto* info = new QHBoxLayout;
    info->addWidget(song_, 1);
    info->addWidget(time_);
    auto* controls = new QHBoxLayout;
    for (QPushButton* button : {previous_, play_, stop_, next_})
        controls->addWidget(button);
    controls->addStretch(1);
    controls->addWidget(new QLabel(QStringLiteral("Volume"), this));
    controls->addWidget(volume_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(seek_);
    layout->addLayout(controls);
    layout->addWidget(device_);
    layout->addWidget(list_, 1);
    layout->addWidget(notes_);
    resize(520, 360);

    // The playback and queue come after the widgets, since the connections and the first
    // showState, showCurrent and showTime calls touch both; those calls paint the queue's starting
    // state, which no signal reports.
    playback_ = new Playback(output, this);
    queue_ = new PlayQueue(this);
    connectPlayback();
    connectControls();
    showState(queue_->state());
    showCurrent(queue_->currentIndex());
    showTime(0, 0);
}

PlayerWindow::~PlayerWindow() {
    // A window that is deleted without having been closed still stops its sound and its label
    // reading here.
    playback_->shutdown();
    labels_->stop();
}

void PlayerWindow::connectPlayback() {
    connect(queue_, &PlayQueue::playRequested, playback_, &Playback::play);
    connect(queue_, &PlayQueue::pauseRequested, playback_, &Playback::setPaused);
    connect(queue_, &PlayQueue::seekRequested, playback_, &Playback::seekTo);
    connect(queue_, &PlayQueue::stopRequested, playback_, &Playback::stop);
    connect(playback_, &Playback::started, queue_, &PlayQueue::songStarted);
    connect(playback_, &Playback::progressed, queue_, &PlayQueue::songProgressed);
    connect(playback_, &Playback::finished, queue_, &PlayQueue::songFinished);
    connect(playback_, &Playback::failed, queue_, &PlayQueue::songFailed);

    connect(queue_, &PlayQueue::currentChanged, this, &PlayerWindow::showCurrent);
    connect(queue_, &PlayQueue::stateChanged, this, &PlayerWindow::showState);
    connect(queue_, &PlayQueue::timeChanged, this, &PlayerWindow::showTime);
    // The note names the skipped song by its list label, which is the file name until the reader
    // has one.
    connect(queue_, &PlayQueue::skipped, this, [this](int index, const QString& note) {
        addNote(QStringLiteral("Skipped %1: %2").arg(songs_->label(index), note));
    });
    connect(queue_, &PlayQueue::listEnded, this, &PlayerWindow::listEnded);

    const auto showNoDevice = [this] {
        device_->setText(QStringLiteral("No sound device"));
        device_->show();
    };
    connect(playback_, &Playback::noSoundDevice, this, showNoDevice);
    // The output is opened as the thread starts, maybe before the connection.
    if (playback_->lacksSoundDevice())
        showNoDevice();
}

void PlayerWindow::connectControls() {
    connect(previous_, &QPushButton::clicked, this, &PlayerWindow::previous);
    connect(next_, &QPushButton::clicked, this, &PlayerWindow::next);
    connect(play_, &QPushButton::clicked, this, &PlayerWindow::playOrPause);
    connect(stop_, &QPushButton::clicked, this, &PlayerWindow::stop);
    // A drag seeks where it is let go; a click on the groove, at once.
    connect(seek_, &QSlider::sliderReleased, this, [this] { seekTo(seek_->value() / 1000.0); });
    // Slider units are milliseconds, matching showTime's range: a value of 83500 seeks to 83.5
    // seconds.
    connect(seek_, &QSlider::actionTriggered, this, [this](int action) {
        // When actionTriggered comes, sliderPosition already holds the new place but value does
        // not yet; a drag's moves are left to sliderReleased.
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            seekTo(seek_->sliderPosition() / 1000.0);
    });
    connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        // Every volume change, whether from keys, setVolume or a drag, reaches both the playback
        // and volumeChanged through this one connection.
        playback_->setVolume(value / 100.0);
        Q_EMIT volumeChanged(volume());
    });
    connect(list_, &QListView::activated, this, [this] { playSelected(); });

    const auto key = [this](const QKeySequence& sequence, auto action) {
        // Each shortcut is a child of the window and lives as long as it does.
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    key(Qt::Key_Space, [this] { playOrPause(); });
    key(Qt::Key_Left, [this] { seekBy(-seekStepSeconds); });
    key(Qt::Key_Right, [this] { seekBy(seekStepSeconds); });
    key(Qt::Key_Up, [this] { changeVolume(volumeStep); });
    key(Qt::Key_Down, [this] { changeVolume(-volumeStep); });
    key(Qt::Key_Return, [this] { playSelected(); });
    key(Qt::Key_Enter, [this] { playSelected(); });
}

void PlayerWindow::setList(const PlayerList& list) {
    // The model takes the new songs before the queue does, because the queue's report of its
    // current song makes showCurrent index the model and the queue's list with it.
    songs_->setSongs(list.songs);
    labels_->read(list.songs);
    for (const QString& note : list.notes)
        addNote(note);
    queue_->setSongs(list.songs);
}

void PlayerWindow::open(const QString& path) {
    setList(readPlayerArgument(path));
}

void PlayerWindow::playOrPause() {
    // The selected row is -1 when nothing is selected, and the queue decides what such a row
    // means.
    queue_->playOrPause(list_->currentIndex().row());
}

void PlayerWindow::play() {
    if (queue_->state() != PlayQueue::State::Playing)
        playOrPause();
}

void PlayerWindow::pause() {
    if (queue_->state() == PlayQueue::State::Playing)
        playOrPause();
}

void PlayerWindow::stop() {
    queue_->stop();
}

void PlayerWindow::next() {
    queue_->next();
}

void PlayerWindow::previous() {
    queue_->previous();
}

void PlayerWindow::seekBy(double seconds) {
    queue_->seekBy(seconds);
}

void PlayerWindow::seekTo(double seconds) {
    queue_->seekTo(seconds);
}

double PlayerWindow::volume() const {
    return volume_->value() / 100.0;
}

void PlayerWindow::setVolume(double volume) {
    if (!std::isfinite(volume))
        return;
    // The value is clamped and rounded to slider points, so 0.333 gives 33 and 1.7 gives 100; NaN
    // and infinity are turned away above before they reach the cast.
    volume_->setValue(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

void PlayerWindow::bringUp() {
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void PlayerWindow::changeVolume(int step) {
    // The slider clamps to its 0 to 100 range, so 98 plus 5 sets 100.
    volume_->setValue(volume_->value() + step);
}

void PlayerWindow::playSelected() {
    queue_->playAt(list_->currentIndex().row());
}

void PlayerWindow::showCurrent(int index) {
    // The song's name and a note that it was skipped show its label, so
    // the current song's is read now if the reader has not got to it; the
    // quick one, which the reader's replaces when it comes.
    if (index >= 0 && !songs_->hasLabel(index))
        songs_->setLabels(index, {quickSongLabel(queue_->songs().at(index))});
    songs_->setCurrent(index);
    if (index >= 0)
        list_->scrollTo(songs_->index(index));
    song_->setText(index >= 0 ? songs_->label(index) : QStringLiteral("No song"));
}

void PlayerWindow::showState(PlayQueue::State state) {
    play_->setText(state == PlayQueue::State::Playing ? QStringLiteral("Pause")
                                                      : QStringLiteral("Play"));
    // The seek slider takes input only while the queue is not stopped.
    seek_->setEnabled(state != PlayQueue::State::Stopped);
}

void PlayerWindow::showTime(double seconds, double totalSeconds) {
    time_->setText(clockText(seconds) + QStringLiteral(" / ") + clockText(totalSeconds));
    // Range and value are in milliseconds, so 215.4 seconds is 215400; the value is left alone
    // while the slider is held, so that progress reports do not pull a drag back.
    seek_->setRange(0, int(totalSeconds * 1000));
    if (!seek_->isSliderDown())
        seek_->setValue(int(seconds * 1000));
}

void PlayerWindow::addNote(const QString& note) {
    notes_->appendPlainText(note);
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    // The sound stops and the device is closed before the process ends,
    // also when the close request reaches a hidden window.
    playback_->shutdown();
    labels_->stop();
    event->accept();
    // Also ends the application's event loop, so closing this window ends the player.
    QCoreApplication::quit();
}

} // namespace tm2::winplay3
