/*
 * Tests reading a song file's raw bytes and its ID3v1 tag. readSongFile reports whether the file
 * could be read, its length, two header bytes and whether a tag block is present. parseId3v1Tag
 * turns the trailing 128-byte block into text fields. Fixture files are built with songBytes and
 * tagBlock and written into a temporary folder by writeSong. Also covered are cutField's rules for
 * one fixed-width field, when the TAG marker is found, and the genre name tables.
 */
#include "mp3/Genres.h"
#include "mp3/Id3v1Tag.h"
#include "mp3/SongFile.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

class TestId3v1Tag : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Order matters: trailing blanks of the whole field are trimmed first, and only then is the
    // text cut at its first NUL. Example: a NUL followed by 29 blanks trims down to the single
    // NUL, which then cuts to empty. A field of nothing but blanks gives one blank, not an empty
    // text.
    void cutsTrailingBlanksThenAtTheFirstNul_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");

        const QByteArray blanks25(25, ' ');
        const QByteArray nuls25(25, '\0');
        QTest::newRow("letters then blanks") << "Hello" + blanks25 << u"Hello"_s;
        QTest::newRow("letters then NULs") << "Hello" + nuls25 << u"Hello"_s;
        QTest::newRow("all blanks keep one blank") << QByteArray(30, ' ') << u" "_s;
        QTest::newRow("all NULs are empty") << QByteArray(30, '\0') << QString();
        QTest::newRow("NUL then blanks is empty") << '\0' + QByteArray(29, ' ') << QString();
        QTest::newRow("text after an inner NUL is dropped")
            << QByteArray("AB\0CD", 5) + blanks25 << u"AB"_s;
        // Blanks count only at the end of the whole field: before a NUL they stay.
        QTest::newRow("blanks before a trailing NUL stay")
            << "ab  " + QByteArray(1, '\0') << u"ab  "_s;
        QTest::newRow("one letter then blanks") << "A" + QByteArray(29, ' ') << u"A"_s;
        QTest::newRow("leading and inner blanks stay") << "  a b" + blanks25 << u"  a b"_s;
        QTest::newRow("blank before last letter")
            << QByteArray(29, ' ') + 'z' << QString(29, u' ') + u'z';
        // Bytes outside 0x80 to 0x9F map one to one as Latin-1, and the blanks after them are
        // still trimmed.
        QTest::newRow("Latin-1 bytes one char each")
            << QByteArray("Caf\xE9\xFF  ") << u"Caf\u00e9\u00ff"_s;
        // For bytes 0x80 to 0x9F the Windows-1252 characters are used instead, so 0x93 and 0x94
        // become curly quotes and 0x80 becomes the euro sign.
        QTest::newRow("bytes 0x80-0x9F as Windows-1252")
            << QByteArray("\x93Hi\x94 \x96 5\x80\x85") << u"\u201cHi\u201d \u2013 5\u20ac\u2026"_s;
        QTest::newRow("four-digit year") << QByteArray("1999") << u"1999"_s;
        QTest::newRow("two-digit year") << QByteArray("99  ") << u"99"_s;
        QTest::newRow("blank year") << QByteArray("    ") << u" "_s;
    }
    void cutsTrailingBlanksThenAtTheFirstNul() {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QCOMPARE(cutField(field), text);
    }

    void readsTheFieldsOfATaggedFile() {
        TagFields fields;
        fields.title = "Five!";
        fields.artist = "The Artist";
        fields.album = QByteArray(30, 'x');
        fields.year = "84";
        fields.comment = "Caf\xE9";
        fields.genre = 200;
        const QString path =
            writeSong(dir.path(), u"tagged.mp3"_s, songBytes(1000, 144, 0xFB, fields));

        const SongFileBytes bytes = readSongFile(path);
        QVERIFY(bytes.readable);
        // The length is the 1000 song bytes plus the 128-byte tag block.
        QCOMPARE(bytes.length, qint64(1128));
        // The version byte is the file's second byte and the bitrate byte its third, as the
        // three-byte row in shortFilesHaveNoHeaderBytes also shows.
        QCOMPARE(int(bytes.versionByte), 0xFB);
        QCOMPARE(int(bytes.bitrateByte), 144);

        const std::optional<Id3v1Tag> tag = parseId3v1Tag(bytes);
        QVERIFY(tag);
        QCOMPARE(tag->title, u"Five!"_s);
        QCOMPARE(tag->artist, u"The Artist"_s);
        // A field filled to all 30 of its bytes needs no terminator and is kept whole.
        QCOMPARE(tag->album, QString(30, u'x'));
        QCOMPARE(tag->year, u"84"_s);
        QCOMPARE(tag->comment, QString::fromLatin1("Caf\xE9"));
        // The genre byte is returned as stored, even past the named codes.
        QCOMPARE(tag->genre, 200);
    }

    // What most taggers write: every field padded with NULs.
    void nulPaddedFieldsEndAtTheirFirstNul() {
        TagFields fields;
        fields.title = "Hello";
        fields.artist = "Bob";
        fields.pad = '\0';
        const QString path =
            writeSong(dir.path(), u"nuls.mp3"_s, songBytes(500, 144, 0xFB, fields));

        const std::optional<Id3v1Tag> tag = parseId3v1Tag(readSongFile(path));
        QVERIFY(tag);
        QCOMPARE(tag->title, u"Hello"_s);
        QCOMPARE(tag->artist, u"Bob"_s);
        // With NUL padding, empty fields read as empty, whereas blank padding leaves a single
        // blank.
        QCOMPARE(tag->album, QString());
        QCOMPARE(tag->year, QString());
    }

    // The marker counts only as upper-case TAG exactly 128 bytes before the end, and only in a
    // file of at least 130 bytes, so a 128- or 129-byte file ending in a valid block reads as
    // untagged.
    void findsTheMarker_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("tagged");

        TagFields fields;
        fields.title = "Title";
        const QByteArray block = tagBlock(fields);
        QTest::newRow("TAG at the end") << songBytes(2000, 144, 0xFB, fields) << true;
        QTest::newRow("lower-case tag")
            << QByteArray(2000, '\0') + tagBlock(fields, "tag") << false;
        QTest::newRow("mixed-case TAg")
            << QByteArray(2000, '\0') + tagBlock(fields, "TAg") << false;
        QTest::newRow("TAG 129 bytes from the end")
            << QByteArray(2000, '\0') + block + QByteArray(1, '\0') << false;
        QTest::newRow("no tag") << songBytes(2000) << false;
        QTest::newRow("130 bytes, TAG at offset 2") << QByteArray(2, 'x') + block << true;
        QTest::newRow("129 bytes ending in a tag block") << QByteArray(1, 'x') + block << false;
        QTest::newRow("128 bytes, a tag block alone") << block << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    void findsTheMarker() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, tagged);
        const QString path = writeSong(dir.path(), u"marker.mp3"_s, contents);

        const SongFileBytes bytes = readSongFile(path);
        QVERIFY(bytes.readable);
        QCOMPARE(bytes.length, contents.size());
        const std::optional<Id3v1Tag> tag = parseId3v1Tag(bytes);
        QCOMPARE(tag.has_value(), tagged);
        if (tagged)
            QCOMPARE(tag->title, u"Title"_s);
    }

    void shortFilesHaveNoHeaderBytes_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("versionByte");
        QTest::addColumn<int>("bitrateByte");

        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("two bytes") << QByteArray("\xFF\xFB") << 0 << 0;
        // With fewer than three bytes both header bytes are zero; with three bytes, the second and
        // third are taken.
        QTest::newRow("three bytes") << QByteArray("\xFF\xF2\x80") << 0xF2 << 0x80;
    }
    void shortFilesHaveNoHeaderBytes() {
        QFETCH(QByteArray, contents);
        QFETCH(int, versionByte);
        QFETCH(int, bitrateByte);
        const QString path = writeSong(dir.path(), u"short.mp3"_s, contents);

        const SongFileBytes bytes = readSongFile(path);
        QVERIFY(bytes.readable);
        QCOMPARE(bytes.length, contents.size());
        QCOMPARE(int(bytes.versionByte), versionByte);
        QCOMPARE(int(bytes.bitrateByte), bitrateByte);
        QVERIFY(!bytes.hasTagBlock);
    }

    void unreadableFilesAreEmptyAndUntagged_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << dir.filePath(u"gone.mp3"_s);
        QTest::newRow("folder") << dir.path();
        QTest::newRow("empty path") << QString();
    }
    // A missing file, a folder and an empty path all give an unreadable, zero-length, untagged
    // result, and parsing that result yields no tag.
    void unreadableFilesAreEmptyAndUntagged() {
        QFETCH(QString, path);
        const SongFileBytes bytes = readSongFile(path);
        QVERIFY(!bytes.readable);
        QCOMPARE(bytes.length, qint64(0));
        QVERIFY(!bytes.hasTagBlock);
        QVERIFY(!parseId3v1Tag(bytes));
    }

    void fileNamesKeepTheirBytes() {
        // A name that is not valid UTF-8 still opens through the encoded path.
        const QString name = QFile::decodeName(QByteArray("caf\xE9.mp3"));
        TagFields fields;
        fields.title = "T";
        const QString path = writeSong(dir.path(), name, songBytes(300, 144, 0xFB, fields));
        QVERIFY(parseId3v1Tag(readSongFile(path)));
    }

    void namesGenres_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << u"Blues"_s;
        QTest::newRow("14") << 14 << u"R&B"_s;
        QTest::newRow("25") << 25 << u"EuroTechno"_s;
        QTest::newRow("29") << 29 << u"Jazz&Funk"_s;
        QTest::newRow("42") << 42 << u"Soul"_s;
        // Every code from 43 up, 80 and 255 included, is named Unknown.
        QTest::newRow("43") << 43 << u"Unknown"_s;
        QTest::newRow("80") << 80 << u"Unknown"_s;
        QTest::newRow("255") << 255 << u"Unknown"_s;
    }
    void namesGenres() {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(genreName(code), name);
    }

    // The editor list holds the 43 table names plus Unknown at index 43. It spells only codes 25
    // and 29 differently, so neither of those two table spellings is found in it.
    void editorChoicesDifferOnlyIn25And29() {
        const QStringList& names = GenreNames();
        const QStringList& choices = GenreChoices();
        QCOMPARE(names.size(), 43);
        QCOMPARE(choices.size(), 44);

        QList<int> differing;
        for (int code = 0; code < names.size(); ++code) {
            if (choices.at(code) != names.at(code))
                differing.append(code);
        }
        QCOMPARE(differing, (QList<int>{25, 29}));
        QCOMPARE(choices.at(25), u"Euro -Techno"_s);
        QCOMPARE(choices.at(29), u"Jazz Funk"_s);
        QCOMPARE(choices.at(43), u"Unknown"_s);
        QVERIFY(!choices.contains(genreName(25)));
        QVERIFY(!choices.contains(genreName(29)));
    }
};

QTEST_GUILESS_MAIN(TestId3v1Tag)
#include "tst_id3v1tag.moc"
