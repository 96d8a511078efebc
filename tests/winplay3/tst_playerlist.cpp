/*
 * Checks how the player turns M3U text and its one command-line argument into a PlayerList of
 * songs plus notes, how songLabel names a song from its tag or file name, and how
 * parseOutputChoice reads an output name. initTestCase writes four 400-byte songs into a temporary
 * folder, one of them under a name holding byte E9, which is not UTF-8. readM3u takes the playlist
 * text and a base folder as bytes, and relative lines are joined to that base. Expected paths are
 * built with pathFromBytes from the same bytes, so names that are not UTF-8 compare exactly.
 */
#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "winplay3/OutputChoice.h"
#include "winplay3/PlayerList.h"
#include "winplay3/SongLabel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace tm2::winplay3;

// Lists read from a folder of small files: "a.mp3", "b c.mp3", "sub/d.mp3"
// and "caf\xE9.mp3", whose name is not UTF-8.
class PlayerListTest : public QObject {
    Q_OBJECT
private:
    // The temporary folder, whose path root_ keeps as file-system bytes so that names are joined
    // as bytes before any conversion to QString.
    QTemporaryDir dir_;
    QByteArray root_;

    // Builds an expected path with the same byte-to-QString conversion the tests compare against,
    // so "caf\xE9.mp3" yields one exact QString and never a replacement character.
    QString song(const QByteArray& relative) const { return pathFromBytes(root_ + '/' + relative); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        root_ = QFile::encodeName(dir_.path());
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
        for (const QByteArray name : {"a.mp3", "b c.mp3", "sub/d.mp3", "caf\xE9.mp3"}) {
            QFile file;
            // openPathFile opens through the converted path, so the files land under their raw
            // byte names.
            QVERIFY(openPathFile(file, song(name), QIODevice::WriteOnly));
            QCOMPARE(file.write(songBytes(400)), 400);
        }
    }
    void cleanupTestCase() {
        // QTemporaryDir removes by locale-encoded names and would miss some.
        removeFolderTree(dir_.path());
    }

    // Each row gives playlist bytes, the songs it must yield relative to the folder and, in order,
    // the notes it must yield; rows without notes expect an empty list.
    void readsM3u_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("songs"); // relative to the folder
        QTest::addColumn<QStringList>("notes");
        using Songs = QList<QByteArray>;
        QTest::newRow("CR LF") << QByteArray("a.mp3\r\nb c.mp3\r\n") << Songs{"a.mp3", "b c.mp3"}
                               << QStringList();
        QTest::newRow("LF") << QByteArray("a.mp3\nb c.mp3\n") << Songs{"a.mp3", "b c.mp3"}
                            << QStringList();
        QTest::newRow("CR") << QByteArray("a.mp3\rb c.mp3\r") << Songs{"a.mp3", "b c.mp3"}
                            << QStringList();
        QTest::newRow("mixed, last line without end")
            << QByteArray("a.mp3\rsub/d.mp3\nb c.mp3") << Songs{"a.mp3", "sub/d.mp3", "b c.mp3"}
            << QStringList();
        QTest::newRow("comments and header skipped quietly")
            << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n") << Songs{"a.mp3"}
            << QStringList();
        QTest::newRow("empty lines noted")
            << QByteArray("a.mp3\r\n\r\nb c.mp3\n\n") << Songs{"a.mp3", "b c.mp3"}
            << QStringList{QStringLiteral("Line 2 is empty, skipped."),
                           QStringLiteral("Line 4 is empty, skipped.")};
        // "sub" exists but is a folder, so it is noted just like the missing file.
        QTest::newRow("missing file and folder noted")
            << QByteArray("nothing.mp3\r\nsub\r\na.mp3\r\n") << Songs{"a.mp3"}
            << QStringList{QStringLiteral("Not found, skipped: nothing.mp3"),
                           QStringLiteral("Not found, skipped: sub")};
        QTest::newRow("blanks are part of the name")
            << QByteArray(" a.mp3\r\na.mp3 \r\n") << Songs{}
            << QStringList{QStringLiteral("Not found, skipped:  a.mp3"),
                           QStringLiteral("Not found, skipped: a.mp3 ")};
        QTest::newRow("non-UTF-8 name keeps its bytes")
            << QByteArray("caf\xE9.mp3\r\n") << Songs{"caf\xE9.mp3"} << QStringList();
        // The C3 A9 spelling names a different file from the E9 one on disk, so it is not found;
        // the note shows the bytes decoded as é.
        QTest::newRow("UTF-8 spelling is another name")
            << QByteArray("caf\xC3\xA9.mp3\r\n") << Songs{}
            << QStringList{QStringLiteral("Not found, skipped: café.mp3")};
        QTest::newRow("empty file") << QByteArray() << Songs{} << QStringList();
        // A NUL cannot be part of a file name: the line names no file, not
        // the one its bytes before the NUL would name.
        QTest::newRow("NUL inside a name")
            << QByteArray("a.mp3\0x\r\n", 9) << Songs{}
            << QStringList{QStringLiteral("Not found, skipped: a.mp3") + QChar(0) +
                           QStringLiteral("x")};
    }
    void readsM3u() {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, songs);
        QFETCH(QStringList, notes);
        // The songs are compared as full paths joined to root_, and the notes in their order.
        const PlayerList list = readM3u(text, root_);
        QStringList expected;
        for (const QByteArray& name : songs)
            expected.append(song(name));
        QCOMPARE(list.songs, expected);
        QCOMPARE(list.notes, notes);
    }

    void absoluteLinesStandAlone() {
        // Absolute lines ignore the base folder, so the unrelated "/elsewhere" base still yields
        // the files under root_.
        const QByteArray text = root_ + "/sub/d.mp3\r\n" + root_ + "/caf\xE9.mp3\r\n";
        QCOMPARE(readM3u(text, "/elsewhere").songs,
                 QStringList({song("sub/d.mp3"), song("caf\xE9.mp3")}));
    }

    // The argument: a playlist by its name, read against its own folder; a
    // song otherwise; relative names against the working folder.
    void readsTheArgument() {
        QFile list;
        // The playlist sits in "sub" with an upper-case ".M3U", which is still read as a playlist;
        // its lines resolve against "sub", and "../a.mp3" is kept as "sub/../a.mp3" without being
        // shortened.
        QVERIFY(openPathFile(list, song("sub/list.M3U"), QIODevice::WriteOnly));
        list.write("d.mp3\r\n../a.mp3\r\n");
        list.close();

        QCOMPARE(readPlayerArgument(song("sub/list.M3U")).songs,
                 QStringList({song("sub/d.mp3"), song("sub/../a.mp3")}));
        QCOMPARE(readPlayerArgument(song("caf\xE9.mp3")).songs, QStringList{song("caf\xE9.mp3")});

        // The working folder is restored before any comparison, so a failed check cannot leave
        // later tests running from "sub".
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path() + QStringLiteral("/sub")));
        const PlayerList relative = readPlayerArgument(QStringLiteral("list.M3U"));
        const PlayerList relativeSong = readPlayerArgument(QStringLiteral("../a.mp3"));
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(relative.songs.size(), 2);
        QCOMPARE(relativeSong.songs.size(), 1);
        // Compared by canonical path, since the exact spelling of the joined relative path is not
        // pinned here.
        QCOMPARE(QFileInfo(relativeSong.songs[0]).canonicalFilePath(),
                 QFileInfo(song("a.mp3")).canonicalFilePath());

        // A playlist that cannot be opened yields no songs and exactly one note; a missing song
        // given as the argument also yields one note.
        const PlayerList missing = readPlayerArgument(song("none.m3u"));
        QVERIFY(missing.songs.isEmpty());
        QCOMPARE(missing.notes.size(), 1);
        QVERIFY(missing.notes[0].startsWith(QStringLiteral("The playlist cannot be read: ")));
        QCOMPARE(readPlayerArgument(song("none.mp3")).notes.size(), 1);
    }

    // A song at a path longer than one system call takes is found, in a
    // playlist and as the argument, and labelled from its tag.
    void takesSongsAtLongPaths() {
        // makeLongFolder with 5000 gives a path whose byte length the next check proves is above
        // PATH_MAX.
        const QString far = makeLongFolder(dir_.path(), 5000) + QStringLiteral("/far.mp3");
        writeFile(far, songBytes(400, 144, 0xFB, TagFields{.title = "Far", .artist = "Deep"}));
        QVERIFY(pathToBytes(far).size() > PATH_MAX);
        const PlayerList listed = readM3u(pathToBytes(far) + "\r\n", "/elsewhere");
        QCOMPARE(listed.songs, QStringList{far});
        QCOMPARE(listed.notes, QStringList());
        QCOMPARE(readPlayerArgument(far).songs, QStringList{far});
        QCOMPARE(songLabel(far), QStringLiteral("Deep - Far"));
    }

    // Each row is a song's bytes and the label expected for it: "artist - title", the title alone,
    // or the decoded file name when the tag is blank or missing.
    void labelsSongsByTagOrName_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("label");
        QTest::newRow("artist and title")
            << songBytes(400, 144, 0xFB, TagFields{.title = "Song", .artist = "Band"})
            << QStringLiteral("Band - Song");
        QTest::newRow("title alone")
            << songBytes(400, 144, 0xFB, TagFields{.title = "Song"}) << QStringLiteral("Song");
        QTest::newRow("NUL-padded fields cut at the NUL")
            << songBytes(400, 144, 0xFB, TagFields{.title = "Song", .artist = "Band", .pad = '\0'})
            << QStringLiteral("Band - Song");
        // The title byte E9 is read as the Windows-1252 character é.
        QTest::newRow("Windows-1252 bytes as the tag reader reads them")
            << songBytes(400, 144, 0xFB, TagFields{.title = "Caf\xE9"})
            << QStringLiteral("Caf\u00E9");
        QTest::newRow("blank tag")
            << songBytes(400, 144, 0xFB, TagFields{}) << QStringLiteral("caf\u00E9 label.mp3");
        QTest::newRow("untagged") << songBytes(400) << QStringLiteral("caf\u00E9 label.mp3");
    }
    // Every row writes the same non-UTF-8 path and removes it by its raw bytes at the end, so the
    // next row starts without that file.
    void labelsSongsByTagOrName() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, label);
        const QString path = song("caf\xE9 label.mp3");
        QFile file;
        QVERIFY(openPathFile(file, path, QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QCOMPARE(songLabel(path), label);
        QCOMPARE(::unlink(pathToBytes(path).constData()), 0);
    }

    // An empty name, an unknown name such as "pulse", and "wav:" with no path all give Device; a
    // WAV path is everything after the first colon, so "wav:/tmp/x:y.wav" keeps "/tmp/x:y.wav".
    void choosesTheOutput() {
        QCOMPARE(parseOutputChoice("").kind, OutputChoice::Kind::Device);
        QCOMPARE(parseOutputChoice("null").kind, OutputChoice::Kind::Null);
        QCOMPARE(parseOutputChoice("pulse").kind, OutputChoice::Kind::Device);
        QCOMPARE(parseOutputChoice("wav:").kind, OutputChoice::Kind::Device);
        const OutputChoice wav = parseOutputChoice("wav:/tmp/x:y.wav");
        QCOMPARE(wav.kind, OutputChoice::Kind::Wav);
        QCOMPARE(wav.wavPath, QByteArray("/tmp/x:y.wav"));
    }
};

// Runs under a core application with no widgets.
QTEST_GUILESS_MAIN(PlayerListTest)
#include "tst_playerlist.moc"
