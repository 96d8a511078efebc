#include "core/fs/PathCodec.h"
#include "core/fs/UniqueFd.h"
#include "core/settings/SettingsFile.h"
#include "support/Fixtures.h"
#include "support/TestUsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;

namespace {

SettingsFileValues sampleValues() {
    SettingsFileValues v;
    v.playerPath = QStringLiteral("/opt/winplay3/winplay3.exe");
    v.options = {1, 0, 0, 1, 0, 1, 1};
    v.windowTop = 1200;
    v.windowLeft = 2400;
    v.show = {1, 0, 1, 1, 0};
    v.lastPath = QStringLiteral("/home/me/Music");
    v.playlistPaths = {QStringLiteral("/home/me/Music/a.mp3"),
                       QStringLiteral("/home/me/Music/a.mp3")};
    return v;
}

const QByteArray SampleText = "[Winplay3]\r\n"
                              "Path = /opt/winplay3/winplay3.exe\r\n"
                              " \r\n"
                              "[Options]\r\n"
                              "Remember List = 1\r\n"
                              "Auto Minimize = 0\r\n"
                              "Auto Clear = 0\r\n"
                              "Hide Paths = 1\r\n"
                              "Dos Lists = 0\r\n"
                              "Always On Top = 1\r\n"
                              "Player Icon = 1\r\n"
                              " \r\n"
                              "[Window position]\r\n"
                              "Window Top = 1200\r\n"
                              "Window Left = 2400\r\n"
                              " \r\n"
                              "[Display Options]\r\n"
                              "Artist = 1\r\n"
                              "Year = 0\r\n"
                              "Album = 1\r\n"
                              "Genre = 1\r\n"
                              "Time = 0\r\n"
                              " \r\n"
                              "[Last Path]\r\n"
                              "Last Path = /home/me/Music\r\n"
                              " \r\n"
                              "[Last Playlist]\r\n"
                              "/home/me/Music/a.mp3\r\n"
                              "/home/me/Music/a.mp3\r\n";

// Checks that `read` holds the values of SampleText.
void verifySampleRead(const SettingsFileRead& read) {
    QVERIFY(!read.damaged);
    QCOMPARE(read.playerPath, QStringLiteral("/opt/winplay3/winplay3.exe"));
    const std::array<double, 7> options = {1, 0, 0, 1, 0, 1, 1};
    for (size_t i = 0; i < 7; ++i)
        QCOMPARE(read.options[i], options[i]);
    QCOMPARE(read.windowTop, 1200.0);
    QCOMPARE(read.windowLeft, 2400.0);
    // "Year =" carries the album-title switch and "Album =" the year switch:
    // each comes back into the variable it was written from.
    const std::array<double, 5> show = {1, 0, 1, 1, 0};
    for (size_t i = 0; i < 5; ++i)
        QCOMPARE(read.show[i], show[i]);
    QCOMPARE(read.lastPath, QStringLiteral("/home/me/Music"));
    QCOMPARE(read.playlistPaths, (QStringList{QStringLiteral("/home/me/Music/a.mp3"),
                                              QStringLiteral("/home/me/Music/a.mp3")}));
}

// SampleText with its lines ended by `ends` in turn (the first line by the
// first end, and so on round).
QByteArray withLineEnds(const QList<QByteArray>& ends) {
    QList<QByteArray> lines = SampleText.split('\n');
    lines.removeLast(); // after the last end
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines[i].chopped(1) + ends[i % ends.size()];
    return text;
}

QByteArray withLine(int number, const QByteArray& replacement) {
    QList<QByteArray> lines = SampleText.split('\n');
    lines[number - 1] = replacement + '\r';
    return lines.join('\n');
}

// The names in `folder` as the file system has them, sorted.
QList<QByteArray> entryNames(const QString& folder) {
    QList<QByteArray> names;
    DIR* listing = ::opendir(pathToBytes(folder).constData());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesEveryLineInItsPlace() { QCOMPARE(settingsFileText(sampleValues()), SampleText); }

    void withoutRememberingEndsWithTheSectionLine() {
        SettingsFileValues v = sampleValues();
        v.playlistPaths.clear();
        QVERIFY(settingsFileText(v).endsWith("\r\n[Last Playlist]\r\n"));
    }

    void handEditedLines_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("option"); // index into options, or -1 for the window top
        QTest::addColumn<double>("value");
        QTest::newRow("key renamed, same length") << 9 << QByteArray("DOS LISTS = 1") << 4 << 1.0;
        QTest::newRow("blank before = removed") << 9 << QByteArray("Dos Lists= 1") << 4 << 1.0;
        QTest::newRow("two characters removed lose a digit")
            << 14 << QByteArray("Window Top 1234") << -1 << 234.0;
        QTest::newRow("no number reads 0") << 11 << QByteArray("Player Icon =yes") << 6 << 0.0;
        QTest::newRow("fraction kept") << 8 << QByteArray("Hide Paths = 0.5") << 3 << 0.5;
        QTest::newRow("2 kept for a grey box") << 10 << QByteArray("Always On Top = 2") << 5 << 2.0;
        QTest::newRow("2.5 kept, its box takes 2")
            << 5 << QByteArray("Remember List = 2.5") << 0 << 2.5;
    }
    void handEditedLines() {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(int, option);
        QFETCH(double, value);
        const SettingsFileRead read = parseSettingsFile(withLine(line, text));
        QVERIFY(!read.damaged);
        if (option < 0)
            QCOMPARE(read.windowTop, value);
        else
            QCOMPARE(read.options[static_cast<size_t>(option)], value);
    }

    void windowPositionRange_data() {
        QTest::addColumn<double>("twips");
        QTest::addColumn<bool>("usable");
        QTest::newRow("negative") << -1.0 << false;
        QTest::newRow("zero") << 0.0 << true;
        QTest::newRow("one below the limit") << 19999.0 << true;
        QTest::newRow("the limit") << 20000.0 << false;
    }
    void windowPositionRange() {
        QFETCH(double, twips);
        QFETCH(bool, usable);
        QCOMPARE(isUsableWindowPosition(twips), usable);
    }

    // Each damaged value line leaves only its own value unset; the lines
    // around it are read as if it were whole, and the songs are restored.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("unsetLines");
        QTest::addColumn<int>("pathsRead");
        const QList<int> everyValueLine = {2,  5,  6,  7,  8,  9,  10, 11,
                                           14, 15, 18, 19, 20, 21, 22, 25};
        QTest::newRow("player path with its blank stripped")
            << withLine(2, "Path =") << QList<int>{2} << 2;
        QTest::newRow("short option line") << withLine(7, "Auto") << QList<int>{7} << 2;
        QTest::newRow("option a check box cannot take")
            << withLine(9, "Dos Lists = 7") << QList<int>{9} << 2;
        QTest::newRow("option nearest to 3")
            << withLine(7, "Auto Clear = 2.6") << QList<int>{7} << 2;
        QTest::newRow("option nearest to -1")
            << withLine(5, "Remember List = -0.6") << QList<int>{5} << 2;
        QTest::newRow("empty window top line") << withLine(14, "") << QList<int>{14} << 2;
        QTest::newRow("display switch a check box cannot take")
            << withLine(21, "Genre = 3") << QList<int>{21} << 2;
        QTest::newRow("short show line") << withLine(20, "Alb") << QList<int>{20} << 2;
        QTest::newRow("short last path line") << withLine(25, "Last") << QList<int>{25} << 2;
        QByteArray twoDamaged = withLine(2, "Path");
        twoDamaged.replace("Player Icon = 1", "Player Icon = 9");
        QTest::newRow("two damaged lines") << twoDamaged << QList<int>{2, 11} << 2;
        QTest::newRow("cut after the options") << SampleText.left(SampleText.indexOf("[Window"))
                                               << QList<int>{14, 15, 18, 19, 20, 21, 22, 25} << 0;
        QTest::newRow("only the first line") << QByteArray("[Winplay3]\r\n") << everyValueLine << 0;
        QTest::newRow("empty") << QByteArray() << everyValueLine << 0;
    }
    void damagedFiles() {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, unsetLines);
        QFETCH(int, pathsRead);
        const SettingsFileRead read = parseSettingsFile(text);
        const SettingsFileRead whole = parseSettingsFile(SampleText);
        QVERIFY(read.damaged);

        // Every value is either unset or what the undamaged file holds.
        QList<int> unset;
        auto check = [&](int line, const auto& value, const auto& wholeValue) {
            if (!value)
                unset.append(line);
            else
                QCOMPARE(*value, *wholeValue);
        };
        check(2, read.playerPath, whole.playerPath);
        for (size_t i = 0; i < read.options.size(); ++i)
            check(5 + int(i), read.options[i], whole.options[i]);
        check(14, read.windowTop, whole.windowTop);
        check(15, read.windowLeft, whole.windowLeft);
        for (size_t i = 0; i < read.show.size(); ++i)
            check(18 + int(i), read.show[i], whole.show[i]);
        check(25, read.lastPath, whole.lastPath);
        QCOMPARE(unset, unsetLines);
        QCOMPARE(read.playlistPaths.size(), pathsRead);
    }

    // What was written reads back; a file saved by an editor or a tool with
    // other line ends reads alike.
    void readsBackWhatItWroteWithAnyLineEnds_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("CR LF, as written") << SampleText;
        QTest::newRow("LF") << withLineEnds({"\n"});
        QTest::newRow("CR") << withLineEnds({"\r"});
        QTest::newRow("mixed") << withLineEnds({"\n", "\r\n", "\r", "\r\n"});
        QTest::newRow("one line changed to LF")
            << QByteArray(SampleText).replace("Auto Clear = 0\r\n", "Auto Clear = 0\n");
        QTest::newRow("LF, last line without an end") << withLineEnds({"\n"}).chopped(1);
    }
    void readsBackWhatItWroteWithAnyLineEnds() {
        QFETCH(QByteArray, text);
        verifySampleRead(parseSettingsFile(text));
    }

    void pathsKeepTheirBytes() {
        SettingsFileValues v = sampleValues();
        v.lastPath = QStringLiteral("/m/Motörhead & Co; $(x)");
        v.playlistPaths = {QStringLiteral("/m/Björk/01 Jóga.mp3")};
        const SettingsFileRead read = parseSettingsFile(settingsFileText(v));
        QCOMPARE(read.lastPath, v.lastPath);
        QCOMPARE(read.playlistPaths, v.playlistPaths);
    }

    void restorablePaths() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString big = dir.filePath(QStringLiteral("b.mp3"));
        const QString limit = dir.filePath(QStringLiteral("l.mp3"));
        const QString small = dir.filePath(QStringLiteral("s.mp3"));
        writeFile(big, QByteArray(129, 'x'));
        writeFile(limit, QByteArray(128, 'x'));
        writeFile(small, QByteArray(10, 'x'));
        QVERIFY(isRestorableSongPath(big));
        QVERIFY(!isRestorableSongPath(limit));
        QVERIFY(!isRestorableSongPath(small));
        QVERIFY(!isRestorableSongPath(dir.filePath(QStringLiteral("missing.mp3"))));
        QVERIFY(!isRestorableSongPath(dir.path()));
        // The name ends at no NUL: the bytes before it name another file.
        QVERIFY(!isRestorableSongPath(big + QChar(0) + QStringLiteral("x")));
        // A named pipe is no song, and looking at it must not wait for a writer.
        const QString pipe = dir.filePath(QStringLiteral("pipe.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!isRestorableSongPath(pipe));

        // Relative to the working folder: five characters are too few even
        // for a file that exists, six are enough.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        writeFile(QStringLiteral("a.mp3"), QByteArray(200, 'x'));
        writeFile(QStringLiteral("ab.mp3"), QByteArray(200, 'x'));
        QVERIFY(!isRestorableSongPath(QStringLiteral("a.mp3")));
        QVERIFY(isRestorableSongPath(QStringLiteral("ab.mp3")));
        QDir::setCurrent(previous);
    }

    void writingIsAtomic() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("tumblemix2.ini"));
        QVERIFY(writeSettingsFile(file, sampleValues()));
        QCOMPARE(readFile(file), SampleText);

        // A write that fails part-way (here: the file size limit) keeps the
        // old file whole.
        SettingsFileValues changed = sampleValues();
        changed.playerPath = QStringLiteral("/changed");
        bool written = true;
        {
            const FileSizeLimit limit(100);
            written = writeSettingsFile(file, changed);
        }
        QVERIFY(!written);
        QCOMPARE(readFile(file), SampleText);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("tumblemix2.ini")});
    }

    // A folder that takes no new files still has its writable settings file
    // rewritten, in place; a write that fails there is still a failure.
    //
    // Root may create files in any folder, so the writes run as an ordinary
    // user: 1 when the folder took a new file after all, 2 when the first
    // write failed, 3 when it wrote other bytes, 4 when the write past the
    // size limit did not fail.
    void readOnlyFolderIsWrittenInPlace() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("tumblemix2.ini"));
        writeFile(file, "old\r\n");
        const QByteArray folder = pathToBytes(dir.path());
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
        const auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });
        SettingsFileValues longer = sampleValues();
        longer.playlistPaths.append(QStringList(50, QStringLiteral("/home/me/Music/b.mp3")));

        const std::optional<int> result = runWithoutRoot(dir.path(), [&] {
            if (QTemporaryFile(dir.filePath(QStringLiteral("probe"))).open())
                return 1;
            if (!writeSettingsFile(file, sampleValues()))
                return 2;
            if (readFile(file) != SampleText)
                return 3;
            const FileSizeLimit limit(SampleText.size() + 100);
            return writeSettingsFile(file, longer) ? 4 : 0;
        });
        if (!result)
            QSKIP("needs the test users of scripts/make-test-users.sh");
        QCOMPARE(*result, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("tumblemix2.ini")});
    }

    // Neither a named pipe nor a folder is a settings file: reading one is
    // a first run (and does not wait for a writer to the pipe), writing
    // leaves it as it is. So does a link to a pipe.
    void onlyARegularFileIsRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("link to a named pipe") << QStringLiteral("link");
    }
    void onlyARegularFileIsRead() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray pipe = pathToBytes(dir.filePath(QStringLiteral("pipe")));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        const QString file = dir.filePath(QStringLiteral("tumblemix2.ini"));
        const QByteArray name = pathToBytes(file);
        if (kind == u"pipe")
            QCOMPARE(::rename(pipe.constData(), name.constData()), 0);
        else if (kind == u"folder")
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
        else
            QCOMPARE(::symlink(pipe.constData(), name.constData()), 0);

        // Were the read to wait on the pipe, this opens the pipe's other end
        // after a while: the read then ends with no bytes and the test fails
        // rather than hanging.
        std::atomic<bool> done = false;
        std::thread guard([&] {
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!done) {
                const UniqueFd writer(::open(name.constData(), O_WRONLY | O_NONBLOCK));
            }
        });
        const std::optional<QByteArray> contents = readSettingsFileContents(file);
        done = true;
        guard.join();
        QVERIFY(!contents);

        QVERIFY(!writeSettingsFile(file, sampleValues()));
        struct stat info {};
        QCOMPARE(::stat(name.constData(), &info), 0);
        QCOMPARE(S_ISDIR(info.st_mode), kind == u"folder");
        QCOMPARE(S_ISFIFO(info.st_mode), kind != u"folder");
    }

    void readsARegularFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("tumblemix2.ini"));
        QVERIFY(!readSettingsFileContents(file));
        writeFile(file, SampleText);
        QCOMPARE(readSettingsFileContents(file), std::optional(SampleText));
    }

    // A link named as the settings file is written through only where the
    // kernel would follow it: the link is the user's, or its folder is not
    // both world-writable and sticky, or the link and its folder have one
    // owner. Elsewhere the save fails and the file it points to stays.
    void linksAreFollowedAsTheKernelWould_data() {
        QTest::addColumn<bool>("linkIsOthers");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("folderIsOthers");
        QTest::addColumn<bool>("followed");
        QTest::newRow("own link, sticky open folder") << false << 01777 << false << true;
        QTest::newRow("other's link, private folder") << true << 0755 << false << true;
        QTest::newRow("other's link, open folder, not sticky") << true << 0777 << false << true;
        QTest::newRow("other's link, sticky folder, not open") << true << 01755 << false << true;
        QTest::newRow("other's link, sticky open folder") << true << 01777 << false << false;
        QTest::newRow("other's link in other's sticky open folder")
            << true << 01777 << true << true;
    }
    void linksAreFollowedAsTheKernelWould() {
        QFETCH(bool, linkIsOthers);
        QFETCH(int, folderMode);
        QFETCH(bool, folderIsOthers);
        QFETCH(bool, followed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
        writeFile(target, "keep\r\n");
        const QString folder = dir.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkdir(folder));
        const QString file = folder + QStringLiteral("/tumblemix2.ini");
        const QByteArray link = pathToBytes(file);
        // Relative, as links usually are: it leads out of the link's folder.
        QCOMPARE(::symlink("../elsewhere.txt", link.constData()), 0);
        constexpr uid_t other = 65534;
        if ((linkIsOthers && ::lchown(link.constData(), other, other) != 0) ||
            (folderIsOthers && ::chown(pathToBytes(folder).constData(), other, other) != 0))
            QSKIP("giving a file to another user needs root");
        QCOMPARE(::chmod(pathToBytes(folder).constData(), mode_t(folderMode)), 0);

        QCOMPARE(writeSettingsFile(file, sampleValues()), followed);
        QCOMPARE(readFile(target), followed ? SampleText : QByteArray("keep\r\n"));
        QCOMPARE(QFileInfo(file).isSymLink(), true);
    }

    // The name a link leads to is bytes; one that is not UTF-8 is written
    // under its own bytes, and the link stays.
    void linkToANameThatIsNotUtf8() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = pathFromBytes(pathToBytes(dir.path()) + "/caf\xe9.ini");
        QFile written;
        QVERIFY(openPathFile(written, target, QIODevice::WriteOnly));
        // QTemporaryDir cannot remove that name.
        const auto removeTarget = qScopeGuard([&] { ::unlink(pathToBytes(target).constData()); });
        QCOMPARE(written.write("keep\r\n"), 6);
        written.close();
        const QString file = dir.filePath(QStringLiteral("tumblemix2.ini"));
        QCOMPARE(::symlink("caf\xe9.ini", pathToBytes(file).constData()), 0);

        QVERIFY(writeSettingsFile(file, sampleValues()));
        QFile saved;
        QVERIFY(openPathFile(saved, target, QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), SampleText);
        QCOMPARE(QFileInfo(file).isSymLink(), true);
        // Nothing was written under a name the codec made up.
        QCOMPARE(entryNames(dir.path()), (QList<QByteArray>{"caf\xe9.ini", "tumblemix2.ini"}));
    }

    void unwritableTargetFails() {
        QVERIFY(!writeSettingsFile(QStringLiteral("/nonexistent-folder/tumblemix2.ini"),
                                   sampleValues()));
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
