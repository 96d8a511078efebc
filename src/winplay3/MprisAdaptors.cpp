/*
 * Two D-Bus adaptors present an MprisService as the MPRIS root and player interfaces. Each
 * property getter and each method forwards either to the service or, through service->window(), to
 * the player window. The root adaptor answers identity, desktop entry, URI schemes and MIME types
 * with fixed values. Both adaptors are constructed as children of the service, so they live and
 * die with it. The player adaptor also relays the service's seeked signal as the Seeked bus
 * signal.
 */
#include "winplay3/MprisAdaptors.h"

#include "winplay3/MprisService.h"
#include "winplay3/PlayerWindow.h"

#include <QMetaObject>

namespace tm2::winplay3 {

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("WinPlay3");
}

QString MprisRootAdaptor::desktopEntry() const {
    return QStringLiteral("winplay3");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-mpegurl")};
}

void MprisRootAdaptor::Raise() {
    service_->window().bringUp();
}

void MprisRootAdaptor::Quit() {
    // Closed once the call is answered, as the window's own close button
    // would close it.
    QMetaObject::invokeMethod(&service_->window(), &QWidget::close, Qt::QueuedConnection);
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {
    // Every seek the service reports reaches the desktop controls as a Seeked signal carrying the
    // new place in microseconds, whether the seek came from the window or from the bus.
    connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_->metadata();
}

double MprisPlayerAdaptor::volume() const {
    return service_->window().volume();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    service_->window().setVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const {
    return service_->positionMicroseconds();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return service_->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return service_->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const {
    return service_->canPlay();
}

bool MprisPlayerAdaptor::canSeek() const {
    return service_->canSeek();
}

void MprisPlayerAdaptor::Play() {
    service_->window().play();
}

void MprisPlayerAdaptor::Pause() {
    service_->window().pause();
}

void MprisPlayerAdaptor::PlayPause() {
    service_->window().playOrPause();
}

void MprisPlayerAdaptor::Stop() {
    service_->window().stop();
}

void MprisPlayerAdaptor::Next() {
    service_->window().next();
}

void MprisPlayerAdaptor::Previous() {
    service_->window().previous();
}

// The offset is relative and may be negative; the service converts it to seconds before the window
// applies it.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    service_->seekByMicroseconds(Offset);
}

// Only the object path's text reaches the service. The service compares it with the current
// entry's track id and ignores the call on a mismatch.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    service_->setPosition(TrackId.path(), Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    service_->openUri(Uri);
}

} // namespace tm2::winplay3
