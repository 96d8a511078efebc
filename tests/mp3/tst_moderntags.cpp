/*
 * Tests scanSong in its mode that reads modern tags, reading ID3v2, APE and ID3v1 tags and the
 * play time, and checks that the plain mode uses only ID3v1 and the bitrate estimate. initTestCase
 * encodes tone files with the lame command-line encoder. It then tags them with TagLib, or
 * prepends hand-built ID3v2.2 and 2.3 byte blocks that TagLib does not write. Each file is read by
 * one data row that gives the expected texts, genre code, leftover genre text and time. Smaller
 * tests cover genre field parsing, cleaning tag text for display, and how many bytes a scan reads.
 */
#include "mp3/ModernTag.h"
#include "mp3/SongInfo.h"
#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"

#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Encodes `seconds` of a tone with lame and the given options.
bool encode(const QString& mp3Path, double seconds, const QStringList& options) {
    // The tone passes through a WAV file beside the MP3, which is removed once lame has run.
    const QString wavPath = mp3Path + u".wav"_s;
    QFile wav(wavPath);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(toneWav(qint64(seconds * toneRate))) < 0)
        return false;
    wav.close();
    QProcess lame;
    lame.start(u"lame"_s, QStringList{u"--quiet"_s} + options + QStringList{wavPath, mp3Path});
    // Success needs lame to finish within 120 seconds, exit normally and return 0; if no lame
    // program can be started, this fails and initTestCase fails with it.
    const bool done = lame.waitForFinished(120000) && lame.exitStatus() == QProcess::NormalExit &&
                      lame.exitCode() == 0;
    QFile::remove(wavPath);
    return done;
}

TagLib::String tagText(const QString& text) {
    // Converts through std::wstring, which TagLib::String accepts as wide Unicode text.
    return TagLib::String(text.toStdWString());
}

void addText(TagLib::ID3v2::Tag& tag, const char* id, const QString& text,
             TagLib::String::Type encoding) {
    // The tag owns frames given to addFrame, so the frame is not deleted here.
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, encoding);
    frame->setText(tagText(text));
    tag.addFrame(frame);
}

void addComment(TagLib::ID3v2::Tag& tag, const QString& text, TagLib::String::Type encoding) {
    auto* frame = new TagLib::ID3v2::CommentsFrame(encoding);
    // Comment frames carry a three-letter language code; eng is used for every comment written
    // here.
    frame->setLanguage("eng");
    frame->setText(tagText(text));
    tag.addFrame(frame);
}

// Tags the file with an ID3v2 tag of `version` (3 or 4) that `fill` builds.
bool tagId3v2(const QString& path, int version,
              const std::function<void(TagLib::ID3v2::Tag&)>& fill) {
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    // ID3v2Tag(true) creates an empty tag when the file has none, so fill always receives a tag.
    fill(*file.ID3v2Tag(true));
    // StripOthers removes other kinds of tag from the file, and any version other than 3 is
    // written as 2.4.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                     version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
}

// A version 2.2 frame is a three-letter id and a three-byte big-endian size, with no flags.
// Example: 11 bytes of data give the size bytes 00 00 0B.
QByteArray frame22(const char* id, const QByteArray& data) {
    const auto size = static_cast<quint32>(data.size());
    QByteArray frame(id);
    frame += char(size >> 16);
    frame += char((size >> 8) & 0xFF);
    frame += char(size & 0xFF);
    return frame + data;
}

// A version 2.2 tag (three-letter frames, Latin-1 texts), which TagLib
// reads but does not write.
QByteArray id3v22Tag() {
    // Each text begins with encoding byte 0, Latin-1. The year literal is split so that the 1 is
    // not taken into the NUL escape: written as one literal, \01999 would be byte 1 followed by
    // 999. The COM data is an encoding byte, the language eng, an empty description ended by a
    // NUL, and then the text.
    const QByteArray frames = frame22("TT2", QByteArray(1, '\0') + "Twenty Two") +
                              frame22("TP1", QByteArray(1, '\0') + "Caf\xE9 \xFF") +
                              frame22("TAL", "\0Old Album"_ba) +
                              frame22("TYE", "\0"
                                             "1999"_ba) +
                              frame22("COM", "\0eng\0Spoken"_ba) + frame22("TCO", "\0(17)"_ba);
    const auto size = static_cast<quint32>(frames.size());
    // The header is ID3, version 2, revision 0 and no flags, followed by the size of the frames in
    // four bytes of seven bits each.
    QByteArray header("ID3\x02\x00\x00"_ba);
    for (const int shift : {21, 14, 7, 0})
        header += char((size >> shift) & 0x7F);
    return header + frames;
}

// A version 2.3 frame is a four-byte id and a four-byte big-endian size using all eight bits, then
// two zero flag bytes.
QByteArray frame23(const QByteArray& id, const QByteArray& data) {
    const auto size = static_cast<quint32>(data.size());
    QByteArray frame = id;
    for (const int shift : {24, 16, 8, 0})
        frame += char((size >> shift) & 0xFF);
    return frame + QByteArray(2, '\0') + data;
}

// A version 2.3 tag of `frames` with the header flags `flags`.
QByteArray id3v23Tag(const QByteArray& frames, char flags = 0) {
    const auto size = static_cast<quint32>(frames.size());
    QByteArray header("ID3\x03\x00"_ba);
    header += flags;
    // The tag size excludes the ten-byte header and is stored seven bits per byte.
    for (const int shift : {21, 14, 7, 0})
        header += char((size >> shift) & 0x7F);
    return header + frames;
}

// A version 2.3 tag flagged as unsynchronised as a whole. Its texts hold
// no 0xFF byte, so unsynchronising leaves them as they are.
QByteArray unsynchronisedId3v23Tag() {
    return id3v23Tag(frame23("TIT2", "\0Unsynchronised"_ba) + frame23("TPE1", "\0Whole"_ba),
                     char(0x80));
}

// A version 2.3 tag whose frames have version 2.2 names ended by a NUL, as
// some writers make them.
QByteArray id3v23TagWithShortNames() {
    return id3v23Tag(frame23("TT2\0"_ba, "\0Short Names"_ba) + frame23("TP1\0"_ba, "\0Writer"_ba) +
                     frame23("TYE\0"_ba, "\0"
                                         "2010"_ba));
}

// A version 2.3 tag whose title frame begins in the first 512 bytes of the
// file, after a private frame, and ends past them; then 3000 bytes of zeros
// outside the tag before the audio.
QByteArray id3v23TagAcrossTheFirstRead() {
    // After the ten-byte header, the PRIV frame takes 10 + 400 bytes and ends at offset 420. The
    // TIT2 frame's 211 bytes then run to offset 631, past 512. The zeros come after the counted
    // tag size, so they lie outside the tag.
    return id3v23Tag(frame23("PRIV", "owner\0"_ba + QByteArray(394, 'x')) +
                     frame23("TIT2", "\0"_ba + QByteArray(200, 'L')) +
                     frame23("TPE1", "\0Across"_ba)) +
           QByteArray(3000, '\0');
}

// The bytes this process has read from files so far.
qint64 bytesReadSoFar() {
    // Reads the rchar counter in Linux's /proc/self/io, which counts the bytes read by the
    // process's read calls; -1 means the file or that line is missing.
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

bool prepend(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The whole file is read first. Writing the bytes plus the audio from offset 0 then overwrites
    // every old byte, because the result is longer than the original.
    const QByteArray audio = file.readAll();
    return file.seek(0) && file.write(bytes + audio) == bytes.size() + audio.size();
}

bool append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Append mode writes after the current end; it is used to add an ID3v1 block behind an
    // ID3v2-tagged file.
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

class TestModernTags : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString song(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        const QStringList cbr128{u"-b"_s, u"128"_s};
        constexpr auto utf16 = TagLib::String::UTF16;
        constexpr auto utf8 = TagLib::String::UTF8;
        constexpr auto latin1 = TagLib::String::Latin1;

        // The expected times drop the fraction of a second: 5.5 seconds shows as 00:05 and 20.5 as
        // 00:20.
        QVERIFY(encode(song(u"v22.mp3"_s), 5.5, cbr128));
        // TagLib does not write version 2.2, so the hand-built tag is put in front of the encoded
        // audio.
        QVERIFY(prepend(song(u"v22.mp3"_s), id3v22Tag()));

        QVERIFY(encode(song(u"v23-utf16.mp3"_s), 5.5, cbr128));
        QVERIFY(tagId3v2(song(u"v23-utf16.mp3"_s), 3, [&](TagLib::ID3v2::Tag& tag) {
            addText(tag, "TIT2", u"Grüße ☃"_s, utf16);
            addText(tag, "TPE1", u"Ωmega"_s, utf16);
            addText(tag, "TALB", u"Λp"_s, utf16);
            addText(tag, "TYER", u"2003"_s, utf16);
            addComment(tag, u"first"_s, utf16);
            addComment(tag, u"second"_s, utf16);
            addText(tag, "TCON", u"Shoegaze"_s, utf16);
        }));

        QVERIFY(encode(song(u"v24-utf8.mp3"_s), 5.5, cbr128));
        QVERIFY(tagId3v2(song(u"v24-utf8.mp3"_s), 4, [&](TagLib::ID3v2::Tag& tag) {
            addText(tag, "TIT2", u"東京 Night  "_s, utf8);
            // The zero-width space is expected to show as a blank, and the title's trailing blanks
            // are expected to be dropped.
            addText(tag, "TPE1", u"Ünï\u200Bcode"_s, utf8);
            addText(tag, "TDRC", u"2021-05-03"_s, utf8);
            // The tab, the newline and the bell character are expected to read as blanks, giving a
            // b c once the end is trimmed.
            addComment(tag, u"a\tb\nc\u0007"_s, utf8);
            addText(tag, "TCON", u"Rock"_s, utf8);
        }));

        // -V 4 encodes at a variable bitrate, for which lame writes a Xing header; the expected
        // time of 01:15 relies on it.
        QVERIFY(encode(song(u"vbr-xing.mp3"_s), 75.5, {u"-V"_s, u"4"_s}));
        QVERIFY(tagId3v2(song(u"vbr-xing.mp3"_s), 4, [&](TagLib::ID3v2::Tag& tag) {
            addText(tag, "TIT2", u"Variable"_s, latin1);
            addText(tag, "TCON", u"(8)"_s, latin1);
        }));

        // No Info header: the time comes from the first frame after the tag.
        QVERIFY(encode(song(u"cbr320.mp3"_s), 20.5, {u"-b"_s, u"320"_s, u"-t"_s}));
        QVERIFY(tagId3v2(song(u"cbr320.mp3"_s), 3, [&](TagLib::ID3v2::Tag& tag) {
            addText(tag, "TIT2", u"Loud"_s, latin1);
            addText(tag, "TCON", u"31"_s, latin1);
        }));

        QVERIFY(encode(song(u"both.mp3"_s), 5.5, cbr128));
        QVERIFY(tagId3v2(song(u"both.mp3"_s), 4, [&](TagLib::ID3v2::Tag& tag) {
            addText(tag, "TIT2", u"From ID3v2"_s, utf8);
        }));
        QVERIFY(append(song(u"both.mp3"_s),
                       tagBlock({.title = "From ID3v1", .artist = "Old", .genre = 8})));

        QVERIFY(encode(song(u"ape.mp3"_s), 5.5, cbr128));
        {
            TagLib::MPEG::File file(QFile::encodeName(song(u"ape.mp3"_s)).constData());
            TagLib::APE::Tag* ape = file.APETag(true);
            ape->setTitle("Ape Title");
            ape->addValue("YEAR", "1987");
            ape->addValue("GENRE", "17");
            // StripOthers leaves the APE tag as the only tag in the file.
            QVERIFY(file.save(TagLib::MPEG::File::APE, TagLib::File::StripOthers));
        }

        // A tag that holds only a picture shows as no tag.
        QVERIFY(encode(song(u"picture-only.mp3"_s), 5.5, cbr128));
        QVERIFY(tagId3v2(song(u"picture-only.mp3"_s), 4, [&](TagLib::ID3v2::Tag& tag) {
            auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
            picture->setPicture(TagLib::ByteVector(100000, 'p'));
            tag.addFrame(picture);
        }));

        // Texts after a large picture: the picture is passed over unread.
        QVERIFY(encode(song(u"picture-first.mp3"_s), 5.5, cbr128));
        QVERIFY(tagId3v2(song(u"picture-first.mp3"_s), 4, [&](TagLib::ID3v2::Tag& tag) {
            auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
            picture->setPicture(TagLib::ByteVector(1000000, 'p'));
            tag.addFrame(picture);
            addText(tag, "TIT2", u"After the picture"_s, utf8);
            addText(tag, "TPE1", u"Behind"_s, utf16);
            addComment(tag, u"last"_s, latin1);
        }));

        QVERIFY(encode(song(u"unsync23.mp3"_s), 5.5, cbr128));
        QVERIFY(prepend(song(u"unsync23.mp3"_s), unsynchronisedId3v23Tag()));

        QVERIFY(encode(song(u"short-names.mp3"_s), 5.5, cbr128));
        QVERIFY(prepend(song(u"short-names.mp3"_s), id3v23TagWithShortNames()));

        // At 320 kbit/s, so that the estimate (at 128) would be far off.
        QVERIFY(encode(song(u"across.mp3"_s), 5.5, {u"-b"_s, u"320"_s, u"-t"_s}));
        QVERIFY(prepend(song(u"across.mp3"_s), id3v23TagAcrossTheFirstRead()));

        // An Info header in a first frame of 1044 bytes.
        QVERIFY(encode(song(u"info320.mp3"_s), 20.5, {u"-b"_s, u"320"_s}));
        QVERIFY(tagId3v2(song(u"info320.mp3"_s), 4, [&](TagLib::ID3v2::Tag& tag) {
            addText(tag, "TIT2", u"Info"_s, latin1);
        }));

        QFile noise(song(u"not-mp3.mp3"_s));
        // Bytes of 0x11 never contain an MPEG frame sync, so only the size-based estimate can give
        // a time.
        QVERIFY(noise.open(QIODevice::WriteOnly) && noise.write(QByteArray(64000, '\x11')) > 0);
    }

    void readsTheModernTagAndTime_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<QStringList>("texts"); // title, artist, album, year, comment
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("genreText");
        QTest::addColumn<QString>("time");

        // Texts come in the order title, artist, album, year, comment. A genre of 255 together
        // with genreText means a name outside the table; 255 without text means there is no genre
        // frame.
        QTest::newRow("2.2, Latin-1")
            << u"v22.mp3"_s << true
            << QStringList{u"Twenty Two"_s, u"Café ÿ"_s, u"Old Album"_s, u"1999"_s, u"Spoken"_s}
            << 17 << QString() << u" 00:05"_s;
        QTest::newRow("2.3, UTF-16, the first comment, a name outside the table")
            << u"v23-utf16.mp3"_s << true
            << QStringList{u"Grüße ☃"_s, u"Ωmega"_s, u"Λp"_s, u"2003"_s, u"first"_s} << 255
            << u"Shoegaze"_s << u" 00:05"_s;
        // Only the year part of the TDRC date 2021-05-03 is kept.
        QTest::newRow("2.4, UTF-8, controls and marks blank, a name in the table")
            << u"v24-utf8.mp3"_s << true
            << QStringList{u"東京 Night"_s, u"Ünï code"_s, QString(), u"2021"_s, u"a b c"_s} << 17
            << QString() << u" 00:05"_s;
        QTest::newRow("VBR, Xing header")
            << u"vbr-xing.mp3"_s << true << QStringList{u"Variable"_s, {}, {}, {}, {}} << 8
            << QString() << u" 01:15"_s;
        QTest::newRow("CBR 320 after the tag")
            << u"cbr320.mp3"_s << true << QStringList{u"Loud"_s, {}, {}, {}, {}} << 31 << QString()
            << u" 00:20"_s;
        // When both tags are present every field comes from the ID3v1 block: its blank fields read
        // as a single blank and its genre is 8.
        QTest::newRow("ID3v1 wins over ID3v2")
            << u"both.mp3"_s << true
            << QStringList{u"From ID3v1"_s, u"Old"_s, u" "_s, u" "_s, u" "_s} << 8 << QString()
            << u" 00:05"_s;
        QTest::newRow("APE") << u"ape.mp3"_s << true
                             << QStringList{u"Ape Title"_s, {}, {}, u"1987"_s, {}} << 17
                             << QString() << u" 00:05"_s;
        QTest::newRow("texts after a picture")
            << u"picture-first.mp3"_s << true
            << QStringList{u"After the picture"_s, u"Behind"_s, {}, {}, u"last"_s} << 255
            << QString() << u" 00:05"_s;
        QTest::newRow("2.3 unsynchronised as a whole")
            << u"unsync23.mp3"_s << true << QStringList{u"Unsynchronised"_s, u"Whole"_s, {}, {}, {}}
            << 255 << QString() << u" 00:05"_s;
        QTest::newRow("2.3 with 2.2 frame names")
            << u"short-names.mp3"_s << true
            << QStringList{u"Short Names"_s, u"Writer"_s, {}, u"2010"_s, {}} << 255 << QString()
            << u" 00:05"_s;
        QTest::newRow("a title across the first read, zeros before the audio")
            << u"across.mp3"_s << true << QStringList{QString(200, u'L'), u"Across"_s, {}, {}, {}}
            << 255 << QString() << u" 00:05"_s;
        QTest::newRow("CBR 320 with an Info header")
            << u"info320.mp3"_s << true << QStringList{u"Info"_s, {}, {}, {}, {}} << 255
            << QString() << u" 00:20"_s;
        QTest::newRow("picture only")
            << u"picture-only.mp3"_s << false << QStringList() << 0 << QString() << u" 00:05"_s;
        // No frame anywhere: the estimate stands (64000 bytes at 128 kbit/s).
        QTest::newRow("not MPEG audio")
            << u"not-mp3.mp3"_s << false << QStringList() << 0 << QString() << u" 00:04"_s;
    }
    void readsTheModernTagAndTime() {
        QFETCH(QString, file);
        QFETCH(bool, tagged);
        QFETCH(QStringList, texts);
        QFETCH(int, genre);
        QFETCH(QString, genreText);
        QFETCH(QString, time);
        BitratePass pass;
        // The time is compared for every row, tagged or not, before untagged rows return.
        const SongInfo info = scanSong(song(file), pass, SongReading::WithModernTags);
        QCOMPARE(info.time, time);
        QCOMPARE(info.tag.has_value(), tagged);
        if (!tagged)
            return;
        // The five texts are compared as one list, so a mismatch shows all of them together.
        QCOMPARE((QStringList{info.tag->title, info.tag->artist, info.tag->album, info.tag->year,
                              info.tag->comment}),
                 texts);
        QCOMPARE(info.tag->genre, genre);
        QCOMPARE(info.genreText, genreText);
    }

    // With the option off, only the ID3v1 tag and the estimate count.
    // A cover picture is never read: the song with a picture of 1,000,000
    // bytes is read with a few kilobytes.
    void pictureIsNotRead() {
        BitratePass pass;
        const qint64 before = bytesReadSoFar();
        QVERIFY(before >= 0);
        const SongInfo info =
            scanSong(song(u"picture-first.mp3"_s), pass, SongReading::WithModernTags);
        const qint64 read = bytesReadSoFar() - before;
        QVERIFY(info.tag.has_value());
        // The 64 KiB bound is far below the 1,000,000-byte picture, and it must also absorb any
        // other reads the process makes in the meantime.
        QVERIFY2(read < 64 * 1024, qPrintable(u"%1 bytes read"_s.arg(read)));
    }

    void plainReadIsUnchanged_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("time");
        QTest::newRow("2.4") << u"v24-utf8.mp3"_s << QString() << u" 00:05"_s;
        // "ID3" gives no bitrate: 128 kbit/s, two and a half times too long.
        QTest::newRow("CBR 320") << u"cbr320.mp3"_s << QString() << u" 00:51"_s;
        QTest::newRow("both") << u"both.mp3"_s << u"From ID3v1"_s << u" 00:05"_s;
    }
    void plainReadIsUnchanged() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, time);
        // The plain read does not mark the file as holding a modern tag, even for the version 2.4
        // file.
        QVERIFY(!readSongFile(song(file)).modern);
        BitratePass pass;
        // Without the reading mode, the ID3v2 title of the 2.4 file is ignored, and times come
        // from the estimate. At 128 kbit/s, or 16000 bytes a second, that estimate matches the
        // 128-kbit files.
        const SongInfo info = scanSong(song(file), pass);
        QCOMPARE(info.tag ? info.tag->title : QString(), title);
        QCOMPARE(info.genreText, QString());
        QCOMPARE(info.time, time);
    }

    void genreFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // A code comes from a bare number, from a number in parentheses with any refinement after
        // it ignored, or from an exact table name. Anything else gives -1 and keeps the field as
        // text. Example: 256 is past 255, so it stays text, and rock differs in case from Rock.
        QTest::newRow("(17)") << u"(17)"_s << 17 << QString();
        QTest::newRow("17") << u"17"_s << 17 << QString();
        QTest::newRow("(17) refined") << u"(17)Hard"_s << 17 << QString();
        QTest::newRow("name") << u"Trip-Hop"_s << 27 << QString();
        QTest::newRow("code 255") << u"255"_s << 255 << QString();
        QTest::newRow("code past 255") << u"256"_s << -1 << u"256"_s;
        QTest::newRow("other name") << u"Shoegaze"_s << -1 << u"Shoegaze"_s;
        QTest::newRow("other case") << u"rock"_s << -1 << u"rock"_s;
        // An empty field means no genre: code 255 with no text.
        QTest::newRow("empty") << QString() << 255 << QString();
    }
    void genreFields() {
        QFETCH(QString, field);
        QFETCH(int, code);
        QFETCH(QString, text);
        const TagGenre genre = tagGenre(field);
        QCOMPARE(genre.code, code);
        QCOMPARE(genre.text, text);
    }

    void displayTexts() {
        // The text stops at the first NUL.
        QCOMPARE(displayTagText(u"a\u0000b"_s), u"a"_s);
        // The right-to-left override, the byte-order mark and the line ends are expected to become
        // blanks, and the trailing blanks are then trimmed.
        QCOMPARE(displayTagText(u"x\u202Ey\uFEFFz\r\n"_s), u"x y z"_s);
        // An unpaired surrogate becomes U+FFFD, while a valid surrogate pair, as in the next
        // check, is kept.
        QCOMPARE(displayTagText(QStringView(u"lone \xD800 half")), u"lone \uFFFD half"_s);
        QCOMPARE(displayTagText(u"𝄞 clef"_s), u"𝄞 clef"_s);
    }
};

QTEST_GUILESS_MAIN(TestModernTags)
#include "tst_moderntags.moc"
