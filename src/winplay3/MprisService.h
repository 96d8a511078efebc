#pragma once

#include "winplay3/Id3v2NameReader.h"
#include "winplay3/MprisMetadata.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tm2::winplay3 {

class PlayerWindow;

// The player as the desktop's media controls see it: the MPRIS interfaces
// (org.mpris.MediaPlayer2 and its .Player) under the bus name
// org.mpris.MediaPlayer2.winplay3. What it reports comes from the window's
// play queue and volume slider, and every command it takes goes to the
// window's own command for it; a call from the bus that it refuses is
// answered with an error (the adaptors' calls run in this object's
// context). A change of what it reports is announced
// with PropertiesChanged once the events that made it have run.
class MprisService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    static constexpr const char* busName = "org.mpris.MediaPlayer2.winplay3";
    static constexpr const char* objectPath = "/org/mpris/MediaPlayer2";

    explicit MprisService(PlayerWindow& window, QObject* parent = nullptr);
    ~MprisService() override;
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    enum class Outcome { Published, NoBus, NameTaken };
    // Puts the interfaces on `bus` and takes the name; leaves the bus as it
    // was when it is not connected or the name belongs to another.
    Outcome publish(const QDBusConnection& bus);

    PlayerWindow& window() const { return window_; }

    // The player interface's properties that change, Position aside: what
    // PropertiesChanged announces.
    QVariantMap changingProperties() const;
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canSeek() const;

    // Seeks by an offset from where the song stands, kept inside the song.
    void seekByMicroseconds(qlonglong offset);
    // Seeks within the current song; ignored when `trackId` names another
    // entry or the place lies outside the song.
    void setPosition(const QString& trackId, qlonglong microseconds);
    // Plays the song or playlist a file:// URL names; refuses any other.
    void openUri(const QString& uri);

Q_SIGNALS:
    // The song's place jumped (a seek), in microseconds.
    void seeked(qlonglong position);

private:
    void scheduleAnnouncement();
    void announceChanges();
    const SongFields& fieldsOf(const QString& path) const;
    // The ID3v2 names of a song without an ID3v1 tag, read meanwhile.
    void takeId3v2Names(const QString& path, const Id3v2Names& names);

    PlayerWindow& window_;
    std::optional<QDBusConnection> bus_;
    QVariantMap announced_;
    bool announcementDue_ = false;
    // The tag fields of the last song asked for, read once.
    mutable QString fieldsPath_;
    mutable SongFields fields_;
    Id3v2NameReader* nameReader_;
};

} // namespace tm2::winplay3
