// Songs with an ID3v2 tag and no ID3v1 tag, made by lame: the player's
// label of each, in its list and as the current song.

#include "core/fs/PathCodec.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"
#include "winplay3/PlayerWindow.h"
#include "winplay3/SongLabel.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace tm2::test;
using namespace tm2::winplay3;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 toneSamples = toneRate / 4;

// Reads the display text of column 0 for each row, top to bottom; QTRY_COMPARE below calls it
// again on every poll, so it sees labels as they arrive.
QStringList rowTexts(const QListView* list) {
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts.append(list->model()->index(row, 0).data().toString());
    return texts;
}

} // namespace

class Id3v2LabelsTest : public QObject {
    Q_OBJECT
private:
    // One temporary folder for the whole run: it holds made.mp3, cover.jpg and every renamed song,
    // and cleanupTestCase removes it.
    QTemporaryDir dir_;

    // A song encoded by lame with `tagOptions`, then `appended` added at
    // its end, renamed to `name` (bytes, so not necessarily UTF-8).
    QString makeSong(const QStringList& tagOptions, const QByteArray& appended,
                     const QByteArray& name) {
        // Each song is first made as made.mp3, then renamed away, so the next call finds that name
        // free again.
        const QString made = dir_.filePath(u"made.mp3"_s);
        if (!makeToneMp3(made, toneSamples, tagOptions))
            return {};
        QFile file(made);
        // Opening for Append puts the extra bytes after lame's output, such as an ID3v1 block at
        // the very end; a short write returns an empty string.
        if (!file.open(QIODevice::Append) || file.write(appended) != appended.size())
            return {};
        file.close();
        // The path is joined as bytes and renamed with std::rename so a name such as
        // "caf\xE9.mp3", which is not valid UTF-8, reaches the file system unchanged.
        const QByteArray path = tm2::pathToBytes(dir_.path()) + '/' + name;
        if (std::rename(tm2::pathToBytes(made).constData(), path.constData()) != 0)
            return {};
        // Converting back with pathFromBytes gives the QString that maps to those same bytes; any
        // failure above returns empty, which the callers check.
        return tm2::pathFromBytes(path);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void cleanupTestCase() { removeFolderTree(dir_.path()); }

    // Each row gives lame's options, bytes to add at the end, the file's byte name and the
    // expected label: "artist - title", either one alone, or the file name when both are absent.
    void labelsFromTheId3v2Tag_data() {
        QTest::addColumn<QStringList>("tagOptions");
        QTest::addColumn<QByteArray>("appended");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("label");

        const QString v2 = u"--id3v2-only"_s;
        QTest::newRow("title and artist")
            << QStringList{v2, u"--tt"_s, u"Rusalka"_s, u"--ta"_s, u"Dvorak"_s} << QByteArray()
            << QByteArray("a.mp3") << u"Dvorak - Rusalka"_s;
        QTest::newRow("UTF-16 texts")
            << QStringList{v2,        u"--id3v2-utf16"_s,   u"--tt"_s, u"Rusalka \u266b"_s,
                           u"--ta"_s, u"Dvo\u0159\u00e1k"_s}
            << QByteArray() << QByteArray("b.mp3") << u"Dvo\u0159\u00e1k - Rusalka \u266b"_s;
        QTest::newRow("title alone") << QStringList{v2, u"--tt"_s, u"Alone"_s} << QByteArray()
                                     << QByteArray("c.mp3") << u"Alone"_s;
        QTest::newRow("artist alone, under a name that is not UTF-8")
            << QStringList{v2, u"--ta"_s, u"Band"_s} << QByteArray() << QByteArray("caf\xE9.mp3")
            << u"Band"_s;
        // Newline, tab, carriage return and U+0085 each become one blank in the expected label.
        QTest::newRow("control characters read as blanks")
            << QStringList{v2, u"--tt"_s, u"one\ntwo\tthree\rfour"_s, u"--ta"_s, u"A\u0085B"_s}
            << QByteArray() << QByteArray("d.mp3") << u"A B - one two three four"_s;
        QTest::newRow("no title or artist: the file name")
            << QStringList{v2, u"--tc"_s, u"just a comment"_s} << QByteArray()
            << QByteArray("e.mp3") << u"e.mp3"_s;
        // The appended ID3v1 block names V1 and One, and its label is expected over the ID3v2
        // tag's V2 and Two.
        QTest::newRow("an ID3v1 tag wins")
            << QStringList{v2, u"--tt"_s, u"Two"_s, u"--ta"_s, u"V2"_s}
            << tagBlock(TagFields{.title = "One", .artist = "V1"}) << QByteArray("f.mp3")
            << u"V1 - One"_s;
        // The cover path is only read when lame runs, so the test body writes cover.jpg before
        // makeSong.
        QTest::newRow("a 100 KB picture in the tag")
            << QStringList{v2,        u"--ti"_s,  dir_.filePath(u"cover.jpg"_s),
                           u"--tt"_s, u"Cover"_s, u"--ta"_s,
                           u"Art"_s}
            << QByteArray() << QByteArray("g.mp3") << u"Art - Cover"_s;
    }
    void labelsFromTheId3v2Tag() {
        QFETCH(QStringList, tagOptions);
        QFETCH(QByteArray, appended);
        QFETCH(QByteArray, name);
        QFETCH(QString, label);
        // A JPEG as far as lame looks: its start, then 100 KB.
        writeFile(dir_.filePath(u"cover.jpg"_s),
                  QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(100 * 1024, '\x55'));
        const QString song = makeSong(tagOptions, appended, name);
        QVERIFY2(!song.isEmpty(), "lame could not make the song");
        // Both overloads must agree: the label from the path alone and the one from readSongFile's
        // result.
        QCOMPARE(songLabel(song), label);
        QCOMPARE(songLabel(song, tm2::readSongFile(song)), label);
    }

    // The list's labels come in from the reader. The window's thread reads
    // no ID3v2 tag: the current song shows its file name until the reader
    // brings its label.
    void thePlayerWindowShowsThem() {
        const QString first = makeSong(
            {u"--id3v2-only"_s, u"--tt"_s, u"First"_s, u"--ta"_s, u"Band"_s}, {}, "first.mp3");
        const QString second =
            makeSong({u"--id3v2-only"_s, u"--id3v2-utf16"_s, u"--tt"_s, u"Zwei \u00fc\u266b"_s}, {},
                     "second.mp3");
        // No tag options, so the expected label is the file name.
        const QString plain = makeSong({}, {}, "plain.mp3");
        QVERIFY(!first.isEmpty() && !second.isEmpty() && !plain.isEmpty());

        PlayerWindow window({OutputChoice::Kind::Null});
        window.show();
        window.setList({{first, second, plain}, {}});
        auto* stop = control<QPushButton>(&window, "stopButton");
        // Stopping right after setList keeps playback from moving on while the labels are checked.
        stop->click();
        QVERIFY(!window.isPlaying());
        auto* name = control<QLabel>(&window, "songLabel");
        // Checked straight away, before the reader has brought anything, so the file name shows.
        QCOMPARE(name->text(), u"first.mp3"_s);
        auto* list = control<QListView>(&window, "songList");
        // Polls for up to 10000 ms until the reader fills in every row; the current row carries
        // the U+25B6 mark.
        QTRY_COMPARE_WITH_TIMEOUT(
            rowTexts(list),
            (QStringList{u"\u25B6 Band - First"_s, u"Zwei \u00fc\u266b"_s, u"plain.mp3"_s}), 10000);
        // Once the list has the label, the current-song label has switched to it as well.
        QCOMPARE(name->text(), u"Band - First"_s);

        // Next then stop leaves the second song current; its label, already read, shows at once.
        control<QPushButton>(&window, "nextButton")->click();
        stop->click();
        QCOMPARE(window.currentIndex(), 1);
        QCOMPARE(name->text(), u"Zwei \u00fc\u266b"_s);
    }
};

QTEST_MAIN(Id3v2LabelsTest)
#include "tst_id3v2labels.moc"
