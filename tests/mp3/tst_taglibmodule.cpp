// TagLib is loaded only for the first read with modern tags, from its
// module: a read without them maps neither the module nor TagLib.

#include "mp3/ModernTag.h"
#include "mp3/SongFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Whether a file named `name` is mapped into this process.
bool mapped(const QByteArray& name) {
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// A version 2.3 tag with a title, then one MPEG frame header and silence.
QByteArray taggedSong() {
    const QByteArray title("TIT2\0\0\0\x06\0\0\0Title"_ba);
    QByteArray song("ID3\x03\0\0\0\0\0"_ba);
    song += char(title.size());
    song += title;
    QByteArray frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x64';
    return song + frame.repeated(3);
}

} // namespace

class TagLibModuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadedOnTheFirstReadWithModernTags() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"song.mp3"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(taggedSong()) > 0);
        file.close();

        const tm2::SongFileBytes plain = tm2::readSongFile(path);
        QVERIFY(plain.readable && !plain.modern);
        QVERIFY(!mapped("tumblemix2-taglib.so"));
        QVERIFY(!mapped("libtag.so"));

        const tm2::SongFileBytes modern = tm2::readSongFile(path, tm2::SongReading::WithModernTags);
        QVERIFY(modern.modern && modern.modern->tag);
        QCOMPARE(modern.modern->tag->title, u"Title"_s);
        QVERIFY(mapped("tumblemix2-taglib.so"));
        QVERIFY(mapped("libtag.so"));
    }
};

QTEST_GUILESS_MAIN(TagLibModuleTest)
#include "tst_taglibmodule.moc"
