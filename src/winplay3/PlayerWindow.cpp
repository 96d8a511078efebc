#include "winplay3/PlayerWindow.h"

#include "winplay3/Playback.h"
#include "winplay3/SongLabel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tm2::winplay3 {

namespace {

constexpr double seekStepSeconds = 5.0;
constexpr int volumeStep = 5;

QString clockText(double seconds) {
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

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("songList"));
    list_->setUniformItemSizes(true);
    list_->setFocusPolicy(Qt::NoFocus);
    song_ = new QLabel(this);
    song_->setObjectName(QStringLiteral("songLabel"));
    song_->setTextFormat(Qt::PlainText);
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("timeLabel"));
    device_ = new QLabel(this);
    device_->setObjectName(QStringLiteral("deviceLabel"));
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

    playback_ = new Playback(output, this);
    connect(playback_, &Playback::started, this, &PlayerWindow::onStarted);
    connect(playback_, &Playback::progressed, this, &PlayerWindow::onProgressed);
    connect(playback_, &Playback::finished, this, &PlayerWindow::onFinished);
    connect(playback_, &Playback::failed, this, &PlayerWindow::onFailed);
    const auto showNoDevice = [this] {
        device_->setText(QStringLiteral("No sound device"));
        device_->show();
    };
    connect(playback_, &Playback::noSoundDevice, this, showNoDevice);
    // The output is opened as the thread starts, maybe before the connection.
    if (playback_->lacksSoundDevice())
        showNoDevice();

    connect(previous_, &QPushButton::clicked, this, [this] { stepSong(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { stepSong(1); });
    connect(play_, &QPushButton::clicked, this, &PlayerWindow::togglePlay);
    connect(stop_, &QPushButton::clicked, this, &PlayerWindow::stopPlaying);
    // A drag seeks where it is let go; a click on the groove, at once.
    connect(seek_, &QSlider::sliderReleased, this,
            [this] { playback_->seekTo(seek_->value() / 1000.0); });
    connect(seek_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            playback_->seekTo(seek_->sliderPosition() / 1000.0);
    });
    connect(volume_, &QSlider::valueChanged, this,
            [this](int value) { playback_->setVolume(value / 100.0); });
    connect(list_, &QListWidget::itemActivated, this, [this] { playSelected(); });

    const auto key = [this](const QKeySequence& sequence, auto action) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    key(Qt::Key_Space, [this] { togglePlay(); });
    key(Qt::Key_Left, [this] { seekBy(-seekStepSeconds); });
    key(Qt::Key_Right, [this] { seekBy(seekStepSeconds); });
    key(Qt::Key_Up, [this] { changeVolume(volumeStep); });
    key(Qt::Key_Down, [this] { changeVolume(-volumeStep); });
    key(Qt::Key_Return, [this] { playSelected(); });
    key(Qt::Key_Enter, [this] { playSelected(); });

    showState();
}

PlayerWindow::~PlayerWindow() {
    playback_->shutdown();
}

void PlayerWindow::setList(const PlayerList& list) {
    songs_ = list.songs;
    labels_.clear();
    list_->clear();
    for (const QString& path : songs_) {
        labels_.append(songLabel(path));
        list_->addItem(labels_.last());
    }
    for (const QString& note : list.notes)
        addNote(note);
    current_ = -1;
    if (songs_.isEmpty()) {
        playback_->stop(false);
        state_ = State::Stopped;
        showState();
        return;
    }
    playIndex(0);
}

void PlayerWindow::playIndex(int index) {
    if (index < 0 || index >= songs_.size())
        return;
    current_ = index;
    ++token_;
    elapsed_ = 0;
    total_ = 0;
    state_ = State::Playing;
    playback_->play(songs_[index], token_);
    markCurrent();
    showState();
}

void PlayerWindow::togglePlay() {
    switch (state_) {
    case State::Stopped:
        if (list_->currentRow() >= 0 && current_ < 0)
            playIndex(list_->currentRow());
        else
            playIndex(std::max(current_, 0));
        return;
    case State::Playing:
        state_ = State::Paused;
        playback_->setPaused(true);
        break;
    case State::Paused:
        state_ = State::Playing;
        playback_->setPaused(false);
        break;
    }
    showState();
}

void PlayerWindow::stopPlaying() {
    ++token_;
    playback_->stop(false);
    state_ = State::Stopped;
    showTime(0);
    showState();
}

void PlayerWindow::stepSong(int step) {
    const int target = current_ + step;
    if (target >= 0 && target < songs_.size())
        playIndex(target);
}

void PlayerWindow::seekBy(double seconds) {
    if (state_ == State::Stopped)
        return;
    const double target = std::clamp(elapsed_ + seconds, 0.0, std::max(total_ - 0.1, 0.0));
    playback_->seekTo(target);
    showTime(target);
}

void PlayerWindow::changeVolume(int step) {
    volume_->setValue(volume_->value() + step);
}

void PlayerWindow::playSelected() {
    if (list_->currentRow() >= 0)
        playIndex(list_->currentRow());
}

// The next song, or the end of the list, where the sound plays out and stops.
void PlayerWindow::advance() {
    if (current_ + 1 < songs_.size()) {
        playIndex(current_ + 1);
        return;
    }
    ++token_;
    playback_->stop(true);
    state_ = State::Stopped;
    showState();
    Q_EMIT listEnded();
}

void PlayerWindow::markCurrent() {
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        QFont font = item->font();
        font.setBold(row == current_);
        item->setFont(font);
        item->setText(row == current_ ? QStringLiteral("\u25B6 ") + labels_[row] : labels_[row]);
    }
    if (current_ >= 0)
        list_->scrollToItem(list_->item(current_));
}

void PlayerWindow::showState() {
    play_->setText(state_ == State::Playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    song_->setText(current_ >= 0 ? labels_.value(current_) : QStringLiteral("No song"));
    seek_->setEnabled(state_ != State::Stopped);
    showTime(elapsed_);
}

void PlayerWindow::showTime(double seconds) {
    elapsed_ = seconds;
    time_->setText(clockText(seconds) + QStringLiteral(" / ") + clockText(total_));
    seek_->setRange(0, int(total_ * 1000));
    if (!seek_->isSliderDown())
        seek_->setValue(int(seconds * 1000));
}

void PlayerWindow::addNote(const QString& note) {
    notes_->appendPlainText(note);
}

void PlayerWindow::onStarted(int token, double totalSeconds) {
    if (token != token_)
        return;
    total_ = totalSeconds;
    showTime(0);
}

void PlayerWindow::onProgressed(int token, double seconds) {
    if (token == token_)
        showTime(seconds);
}

void PlayerWindow::onFinished(int token) {
    if (token == token_)
        advance();
}

void PlayerWindow::onFailed(int token, const QString& note) {
    if (token != token_)
        return;
    addNote(QStringLiteral("Skipped %1: %2").arg(labels_.value(current_), note));
    advance();
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    // The sound stops and the device is closed before the process ends,
    // also when the close request reaches a hidden window.
    playback_->shutdown();
    event->accept();
    QCoreApplication::quit();
}

} // namespace tm2::winplay3
