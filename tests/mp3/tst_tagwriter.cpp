/*
 * Tests how WriteTag and WipeTag handle the 128-byte tag block at the end of a song: a three-byte
 * marker, then 125 bytes built by tagBody. A write rewrites the block in place when the last 128
 * bytes start with exactly "TAG", and appends a new block otherwise. A wipe blanks an existing
 * block and leaves other files alone. Files of 128 bytes or less, unopenable paths, texts without
 * bytes and writes cut short by a file size limit each leave the song byte for byte as it was.
 * Each such failure reports one message to the RecordingHost, whose list is cleared before every
 * test.
 */
#include "mp3/Genres.h"
#include "mp3/Id3v1Tag.h"
#include "mp3/SongFile.h"
#include "mp3/TagWriter.h"
#include "support/Fixtures.h"
#include "support/TestUsers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Message1 is reported when a write fails before any byte is written: at opening, on a short file
// or on text without bytes. Message2 is reported when a write fails partway. Message3 is reported
// for every failed wipe.
const QString Message1 = u"Yikes|Tagging could not be completed successfully."_s;
const QString Message2 = u"Yikes!|Tagging could not be completed successfully.\r\r"
                         "Either you are playing the song right now or\r"
                         "the song is on non-writable media."_s;
const QString Message3 = u"Yikes!|Tag erasure could not be completed successfully.\r\r"
                         "Either you are playing the song right now or\r"
                         "the song is on non-writable media."_s;

// The comment is exactly 30 bytes, with "XY" at offsets 28 and 29, which the wipe test uses to
// show where blanking stops. Genre 17 is the last byte of the block.
const TagFields Old{.title = "Old Title",
                    .artist = "Old Artist",
                    .album = "Old Album",
                    .year = "1970",
                    .comment = "an old comment, thirty long XY",
                    .genre = 17};
// Written with genre 8, these texts give exactly the bytes of NewFields, and genre 8 reads back by
// name as Jazz.
const TagTexts NewTexts{u"New Title"_s, u"New Artist"_s, u"New Album"_s, u"2001"_s, u"hi"_s};
const TagFields NewFields{.title = "New Title",
                          .artist = "New Artist",
                          .album = "New Album",
                          .year = "2001",
                          .comment = "hi",
                          .genre = 8};

QByteArray audio(qint64 size) {
    return songBytes(size);
}
QByteArray tagged(qint64 audioSize, const TagFields& fields = Old,
                  const QByteArray& marker = "TAG") {
    return audio(audioSize) + tagBlock(fields, marker);
}

// Counts this process's open descriptors. An equal count before and after a call shows the call
// closed what it opened.
int openFileCount() {
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System).size());
}

} // namespace

class TagWriterTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    RecordingHost host_;

    QString song(const QByteArray& bytes) { return writeSong(dir_.path(), u"song.mp3"_s, bytes); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void init() { host_.messages.clear(); }

    void writesTheFieldBytes_data() {
        QTest::addColumn<TagTexts>("texts");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QByteArray>("body");

        // Drops the three marker bytes, leaving the 125 bytes that tagBody builds.
        const auto body = [](const TagFields& fields) { return tagBlock(fields).sliced(3); };
        QTest::newRow("texts filled up with blanks") << NewTexts << 8 << body(NewFields);
        // 124 blanks followed by a genre byte of 0 make up the 125.
        QTest::newRow("empty texts are all blanks")
            << TagTexts{} << 0 << QByteArray(125 - 1, ' ') + '\0';
        QTest::newRow("year 19__ as it stands")
            << TagTexts{.year = u"19__"_s} << 0 << body(TagFields{.year = "19__"});
        QTest::newRow("no genre chosen is written as 0")
            << TagTexts{.title = u"x"_s} << -1 << body(TagFields{.title = "x", .genre = 0});
        QTest::newRow("Unknown is written as 43")
            << TagTexts{} << 43 << body(TagFields{.genre = 43});
        // The title is cut from 35 to 30, the year from "19999" to "1999", and the comment from 40
        // to 30, each to its field's width.
        QTest::newRow("long texts cut to their widths")
            << TagTexts{QString(35, u'a'), QString(31, u'b'), QString(30, u'c'), u"19999"_s,
                        QString(40, u'd')}
            << 2
            << body(TagFields{QByteArray(30, 'a'), QByteArray(30, 'b'), QByteArray(30, 'c'), "1999",
                              QByteArray(30, 'd'), 2});
        QTest::newRow("Windows-1252 one byte a character")
            << TagTexts{.title = u"\u201cCaf\u00e9\u201d \u2013 5\u20ac \u00ff"_s,
                        .comment = u"\u0160\u2122\u0081"_s}
            << 0
            << body(TagFields{.title = "\x93"
                                       "Caf\xE9\x94 \x96 5\x80 \xFF",
                              .comment = "\x8A\x99\x81"});
        // 31 letters with a combining accent are 62 code units. They compose to 31 characters of
        // one byte each, and only then is the result cut to the field's 30 bytes.
        QTest::newRow("decomposed accents composed, then cut to the width")
            << TagTexts{.artist = QString(31, u'e').replace(u"e"_s, u"e\u0301"_s)} << 0
            << body(TagFields{.artist = QByteArray(30, '\xE9')});
    }
    void writesTheFieldBytes() {
        QFETCH(TagTexts, texts);
        QFETCH(int, genre);
        QFETCH(QByteArray, body);
        QCOMPARE(body.size(), 125);
        // value_or makes an empty result show as a mismatch rather than dereferencing it.
        QCOMPARE(tagBody(texts, genre).value_or("<none>"), body);

        // The same bytes land in a file, and read back as the texts.
        const QString path = song(audio(1000));
        WriteTag(path, texts, genre, host_);
        QCOMPARE(readFile(path), audio(1000) + "TAG" + body);
        QVERIFY(host_.messages.isEmpty());
    }

    void writesInPlaceOrAppends_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        const QByteArray newBlock = tagBlock(NewFields);
        // Only an exact upper-case "TAG" counts as a marker. Without one, 129 bytes grow by 128 to
        // 257. tagged(1) is 1 + 128 = 129 bytes ending in a block, so it is rewritten in place.
        QTest::newRow("untagged file grows by a block") << audio(1000) << audio(1000) + newBlock;
        QTest::newRow("tagged file is rewritten after its marker")
            << tagged(1000) << audio(1000) + newBlock;
        QTest::newRow("marker in small letters counts as none")
            << tagged(1000, Old, "tag") << tagged(1000, Old, "tag") + newBlock;
        QTest::newRow("marker in mixed case counts as none")
            << tagged(1000, Old, "TaG") << tagged(1000, Old, "TaG") + newBlock;
        QTest::newRow("129 bytes without a marker grow to 257")
            << audio(129) << audio(129) + newBlock;
        QTest::newRow("129 bytes ending in a block are rewritten")
            << tagged(1) << audio(1) + newBlock;
        // Even a block of NULs with genre 255 is rewritten in place, because only the marker
        // decides.
        QTest::newRow("a block of NULs with its marker is rewritten")
            << tagged(500, TagFields{.genre = 255, .pad = '\0'}) << audio(500) + newBlock;
    }
    void writesInPlaceOrAppends() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = song(before);
        // Taken after the song is written, so only descriptors left open by WriteTag could change
        // the count.
        const int filesOpen = openFileCount();
        WriteTag(path, NewTexts, 8, host_);
        QCOMPARE(openFileCount(), filesOpen);
        QCOMPARE(readFile(path), after);
        QVERIFY(host_.messages.isEmpty());

        // The reader takes files of 129 bytes or less as untagged.
        if (after.size() > 129) {
            const auto tag = parseId3v1Tag(readSongFile(path));
            QVERIFY(tag);
            QCOMPARE(tag->title, u"New Title"_s);
            QCOMPARE(genreName(tag->genre), u"Jazz"_s);
        }
    }

    void refusesFilesTooShort_data() {
        QTest::addColumn<QByteArray>("before");
        // Even a bare block with its marker is refused, because a write needs at least one byte
        // before the block.
        QTest::newRow("128 bytes") << audio(128);
        QTest::newRow("a bare block of 128 bytes") << tagBlock(Old);
        QTest::newRow("empty") << QByteArray();
    }
    void refusesFilesTooShort() {
        QFETCH(QByteArray, before);
        const QString path = song(before);
        WriteTag(path, NewTexts, 8, host_);
        QCOMPARE(readFile(path), before);
        QCOMPARE(host_.messages, QStringList{Message1});

        // A wipe cannot read the byte before the block either.
        host_.messages.clear();
        WipeTag(path, host_);
        QCOMPARE(readFile(path), before);
        QCOMPARE(host_.messages, QStringList{Message3});
    }

    void wipesFromTheMarkerOn() {
        const QByteArray before = tagged(1000);
        const QString path = song(before);
        const int filesOpen = openFileCount();
        WipeTag(path, host_);
        QCOMPARE(openFileCount(), filesOpen);
        const QByteArray after = readFile(path);
        QCOMPARE(after.size(), before.size());
        // 125 blanks over marker, fields and the comment's first 28 bytes;
        // the comment's last two bytes ("XY" at 28..29) and the genre stay.
        QCOMPARE(after, audio(1000) + QByteArray(125, ' ') + before.right(3));
        QCOMPARE(before.right(3), QByteArray("XY") + char(17));
        QVERIFY(!parseId3v1Tag(readSongFile(path)));
        QVERIFY(host_.messages.isEmpty());

        // A later write finds no marker and appends behind the wiped block.
        WriteTag(path, NewTexts, 8, host_);
        QCOMPARE(readFile(path), after + tagBlock(NewFields));
        QVERIFY(host_.messages.isEmpty());
    }

    void wipeLeavesUntaggedFilesAlone_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("no block") << audio(1000);
        // None of these rows has an upper-case marker in its last 128 bytes, so the wipe changes
        // nothing and reports nothing.
        QTest::newRow("marker in small letters") << tagged(1000, Old, "tag");
        QTest::newRow("129 bytes") << audio(129);
    }
    void wipeLeavesUntaggedFilesAlone() {
        QFETCH(QByteArray, before);
        const QString path = song(before);
        WipeTag(path, host_);
        QCOMPARE(readFile(path), before);
        QVERIFY(host_.messages.isEmpty());
    }

    // Files that can be read but not written fail at opening.
    void unwritableFilesFailAtOpening() {
        const QString folder = dir_.filePath(u"folder.mp3"_s);
        QVERIFY(QDir().mkpath(folder));
        WriteTag(folder, NewTexts, 8, host_);
        WipeTag(folder, host_);
        QCOMPARE(host_.messages, (QStringList{Message1, Message3}));

        host_.messages.clear();
        const QString missing = dir_.filePath(u"gone.mp3"_s);
        WriteTag(missing, NewTexts, 8, host_);
        WipeTag(missing, host_);
        QCOMPARE(host_.messages, (QStringList{Message1, Message3}));
        // A failed attempt on a missing path must not create the file.
        QVERIFY(!QFile::exists(missing));
    }

    // Root may write a read-only file, so the writes run as an ordinary
    // user; 1 when the messages were not the two opening failures.
    void readOnlyFileFailsAtOpening() {
        const QByteArray before = tagged(1000);
        const QString path = song(before);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // runWithoutRoot returns no value when the test users are absent. Otherwise it returns the
        // closure's 0 or 1.
        const std::optional<int> result = runWithoutRoot(dir_.path(), [&] {
            WriteTag(path, NewTexts, 8, host_);
            WipeTag(path, host_);
            return host_.messages == QStringList{Message1, Message3} ? 0 : 1;
        });
        // Write permission is restored before QSKIP or QCOMPARE can leave the test.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!result)
            QSKIP("needs the test users of scripts/make-test-users.sh");
        QCOMPARE(readFile(path), before);
        QCOMPARE(*result, 0);
    }

    // A write the system cuts short leaves no half-new block behind.
    void partWayFailureKeepsTheOldBlock_data() {
        QTest::addColumn<bool>("wipe");
        QTest::addColumn<QString>("message");
        QTest::newRow("write") << false << Message2;
        QTest::newRow("wipe") << true << Message3;
    }
    void partWayFailureKeepsTheOldBlock() {
        QFETCH(bool, wipe);
        QFETCH(QString, message);
        const QByteArray before = tagged(1000);
        const QString path = song(before);
        {
            // Only the block's first half lies below the limit.
            const FileSizeLimit limit(before.size() - 60);
            if (wipe)
                WipeTag(path, host_);
            else
                WriteTag(path, NewTexts, 8, host_);
        }
        QCOMPARE(readFile(path), before);
        QCOMPARE(host_.messages, QStringList{message});
    }

    // An append that runs out of room leaves the song as long as it was.
    void failedAppendLeavesTheOldLength_data() {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no room at all") << qint64(0);
        QTest::newRow("room for part of the block") << qint64(50);
    }
    void failedAppendLeavesTheOldLength() {
        QFETCH(qint64, room);
        const QByteArray before = audio(1000);
        const QString path = song(before);
        {
            // The limit is 1000 or 1050 bytes. Either way the song must come back to its 1000
            // bytes, not keep part of a block.
            const FileSizeLimit limit(before.size() + room);
            WriteTag(path, NewTexts, 8, host_);
        }
        QCOMPARE(readFile(path), before);
        QCOMPARE(host_.messages, QStringList{Message2});
    }

    // Nothing is written in place of a character the code page has no
    // byte for: the song keeps its tag, or stays untagged.
    void textsWithoutBytesAreNotWritten_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<TagTexts>("texts");
        TagTexts czech = NewTexts;
        czech.artist = u"Dvo\u0159\u00e1k"_s;
        TagTexts emoji = NewTexts;
        emoji.comment = u"\U0001F3B5"_s;
        QTest::newRow("tagged, a letter without a byte") << tagged(1000) << czech;
        QTest::newRow("untagged, a character beyond 16 bits") << audio(1000) << emoji;
    }
    void textsWithoutBytesAreNotWritten() {
        QFETCH(QByteArray, before);
        QFETCH(TagTexts, texts);
        // tagBody already gives no bytes for these texts. Since the file keeps every byte and only
        // Message1 is reported, the refusal comes before anything is written.
        QVERIFY(!tagBody(texts, 8));
        const QString path = song(before);
        WriteTag(path, texts, 8, host_);
        QCOMPARE(readFile(path), before);
        QCOMPARE(host_.messages, QStringList{Message1});
    }
};

QTEST_GUILESS_MAIN(TagWriterTest)
#include "tst_tagwriter.moc"
