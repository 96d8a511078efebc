/*
 * Reports the player's state to the bus from the window's PlayQueue and volume, and passes bus
 * commands back to the window. Queue and volume signals only schedule an announcement.
 * announceChanges then runs once from the event loop, compares changingProperties with the last
 * announced snapshot, and sends PropertiesChanged with just the keys that changed. Tag fields are
 * cached for the current path, and names that the Id3v2NameReader reports later may fill in title
 * and artist, which schedules another announcement. Nothing is sent until publish succeeds.
 */
#include "winplay3/MprisService.h"

#include "winplay3/MprisAdaptors.h"
#include "winplay3/PlayQueue.h"
#include "winplay3/PlayerWindow.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QTimer>

#include <cmath>

namespace tm2::winplay3 {

namespace {

constexpr double microseconds = 1e6;

QString currentPath(const PlayQueue& queue) {
    const int index = queue.currentIndex();
    // An index of -1, or one that no longer fits the list, gives an empty path, which callers
    // treat as no track.
    return index >= 0 && index < queue.songs().size() ? queue.songs().at(index) : QString();
}

} // namespace

MprisService::MprisService(PlayerWindow& window, QObject* parent)
    : QObject(parent), window_(window), nameReader_(new Id3v2NameReader(this)) {
    connect(nameReader_, &Id3v2NameReader::namesRead, this, &MprisService::takeId3v2Names);
    // The adaptors are children of this object; registerObject with ExportAdaptors publishes them
    // under objectPath.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);

    const PlayQueue* queue = &window.queue();
    connect(queue, &PlayQueue::currentChanged, this, &MprisService::scheduleAnnouncement);
    connect(queue, &PlayQueue::stateChanged, this, &MprisService::scheduleAnnouncement);
    connect(queue, &PlayQueue::timeChanged, this, &MprisService::scheduleAnnouncement);
    connect(&window, &PlayerWindow::volumeChanged, this, &MprisService::scheduleAnnouncement);
    // Every seek, from the window or from the bus, is a jump of the place.
    connect(queue, &PlayQueue::seekRequested, this,
            [this](double seconds) { Q_EMIT seeked(std::llround(seconds * microseconds)); });
    // Starting from the present state means the first announcement carries only what changed after
    // construction.
    announced_ = changingProperties();
}

MprisService::~MprisService() {
    // If publish never succeeded, there is nothing to withdraw.
    if (!bus_)
        return;
    bus_->unregisterService(QLatin1StringView(busName));
    bus_->unregisterObject(QLatin1StringView(objectPath));
}

MprisService::Outcome MprisService::publish(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return Outcome::NoBus;
    QDBusConnection connection = bus;
    if (!connection.registerObject(QLatin1StringView(objectPath), this,
                                   QDBusConnection::ExportAdaptors))
        return Outcome::NoBus;
    // The name is taken only while nobody holds it: it is neither queued
    // for nor taken over.
    if (!connection.registerService(QLatin1StringView(busName))) {
        // The object is withdrawn again, so a refused name leaves the bus as it was before the
        // call.
        connection.unregisterObject(QLatin1StringView(objectPath));
        return Outcome::NameTaken;
    }
    bus_ = connection;
    // The snapshot is refreshed here so that changes made before publishing are not sent as
    // changes.
    announced_ = changingProperties();
    return Outcome::Published;
}

QVariantMap MprisService::changingProperties() const {
    // CanPause mirrors CanPlay: any non-empty list can be paused as well as played.
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Volume"), window_.volume()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPlay()},
        {QStringLiteral("CanSeek"), canSeek()},
    };
}

QString MprisService::playbackStatus() const {
    switch (window_.queue().state()) {
    case PlayQueue::State::Playing:
        return QStringLiteral("Playing");
    case PlayQueue::State::Paused:
        return QStringLiteral("Paused");
    case PlayQueue::State::Stopped:
        // Stopped breaks out of the switch, so the return below it answers that case.
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisService::metadata() const {
    const PlayQueue& queue = window_.queue();
    const QString path = currentPath(queue);
    // The no-track map bypasses fieldsOf, so no tag is read for an empty path.
    if (path.isEmpty())
        return mprisMetadata(-1, path, {}, 0);
    return mprisMetadata(queue.currentIndex(), path, fieldsOf(path), queue.totalSeconds());
}

const SongFields& MprisService::fieldsOf(const QString& path) const {
    // Tags are read only when the path changes, and repeated Metadata calls for the same song
    // reuse fields_. The method is const but updates the mutable cache. For a song without an
    // ID3v1 tag, it also asks the name reader for the song's ID3v2 names.
    if (path != fieldsPath_) {
        fields_ = readSongFields(path);
        fieldsPath_ = path;
        if (!fields_.hasId3v1Tag)
            nameReader_->read(path);
    }
    return fields_;
}

void MprisService::takeId3v2Names(const QString& path, const Id3v2Names& names) {
    // Names that arrive for a song that is no longer current are dropped, so a late read cannot
    // relabel the new song.
    if (path != fieldsPath_)
        return;
    fields_ = withId3v2Names(fields_, names);
    scheduleAnnouncement();
}

qlonglong MprisService::positionMicroseconds() const {
    return std::llround(window_.queue().elapsedSeconds() * microseconds);
}

bool MprisService::canGoNext() const {
    const PlayQueue& queue = window_.queue();
    // With index -1 and three songs, 0 < 3 gives true; at the last index 2, 3 < 3 gives false.
    return queue.currentIndex() + 1 < queue.songs().size();
}

bool MprisService::canGoPrevious() const {
    return window_.queue().currentIndex() > 0;
}

bool MprisService::canPlay() const {
    return !window_.queue().songs().isEmpty();
}

bool MprisService::canSeek() const {
    const PlayQueue& queue = window_.queue();
    // A total of zero means songStarted has not yet reported a length, so seeking waits for one.
    return queue.state() != PlayQueue::State::Stopped && queue.totalSeconds() > 0;
}

void MprisService::seekByMicroseconds(qlonglong offset) {
    window_.seekBy(double(offset) / microseconds);
}

void MprisService::setPosition(const QString& trackId, qlonglong microsecondsIn) {
    const PlayQueue& queue = window_.queue();
    // A SetPosition aimed at an entry that has since been replaced fails the track id check and
    // does nothing.
    if (!canSeek() || trackId != mprisTrackId(queue.currentIndex()))
        return;
    const double seconds = double(microsecondsIn) / microseconds;
    // For example, 90000000 microseconds is 90 s, which is refused for an 80 s song.
    if (seconds < 0 || seconds > queue.totalSeconds())
        return;
    window_.seekTo(seconds);
}

void MprisService::openUri(const QString& uri) {
    const std::optional<QString> path = pathOfFileUrl(uri);
    if (!path) {
        // Only a call that came over the bus can get an error reply; a direct call just returns.
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Only file:// URLs of local files can be opened."));
        return;
    }
    window_.open(*path);
}

void MprisService::scheduleAnnouncement() {
    // Any number of change signals within one event-loop pass collapse into one pending
    // announcement.
    if (announcementDue_)
        return;
    announcementDue_ = true;
    // A zero-time timer runs after the current events, so a burst of queue changes is compared
    // only once.
    QTimer::singleShot(0, this, &MprisService::announceChanges);
}

void MprisService::announceChanges() {
    announcementDue_ = false;
    const QVariantMap now = changingProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key missing from announced_ yields an invalid QVariant, which compares unequal and so
        // counts as changed.
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    announced_ = now;
    if (changed.isEmpty() || !bus_)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1StringView(objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The signal's arguments are the interface name, the map of changed values, and an empty list
    // of invalidated properties.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_->send(signal);
}

} // namespace tm2::winplay3
