#pragma once

#include "winplay3/Id3v2Names.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

namespace tm2::winplay3 {

// Reads songs' ID3v2 names (readId3v2Names) on a thread of its own, one
// song at a time, and hands back those of a song whose tag has any through
// namesRead() on the thread the reader belongs to. A tag is read whole,
// pictures and all, so it is never read on the window's thread. Destroying
// the reader waits for a read under way; its names are not handed on.
class Id3v2NameReader : public QObject {
    Q_OBJECT

public:
    explicit Id3v2NameReader(QObject* parent = nullptr);
    ~Id3v2NameReader() override;
    Id3v2NameReader(const Id3v2NameReader&) = delete;
    Id3v2NameReader& operator=(const Id3v2NameReader&) = delete;

    void read(const QString& path);

Q_SIGNALS:
    void namesRead(const QString& path, const tm2::winplay3::Id3v2Names& names);

private:
    QThreadPool thread_;
};

} // namespace tm2::winplay3
