#include "winplay3/Id3v2NameReader.h"

namespace tm2::winplay3 {

Id3v2NameReader::Id3v2NameReader(QObject* parent) : QObject(parent) {
    thread_.setMaxThreadCount(1);
}

Id3v2NameReader::~Id3v2NameReader() {
    thread_.clear();
    thread_.waitForDone();
}

void Id3v2NameReader::read(const QString& path) {
    thread_.start([this, path] {
        const std::optional<Id3v2Names> names = readId3v2Names(path);
        if (!names || (names->title.isEmpty() && names->artist.isEmpty()))
            return;
        // Posted to the reader, so dropped with it if it is gone first.
        QMetaObject::invokeMethod(
            this, [this, path, found = *names] { Q_EMIT namesRead(path, found); },
            Qt::QueuedConnection);
    });
}

} // namespace tm2::winplay3
