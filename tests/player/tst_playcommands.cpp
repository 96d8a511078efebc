#include "core/PathCodec.h"
#include "files/M3u.h"
#include "player/NoPlayerSeams.h"
#include "player/PlayCommands.h"
#include "player/PlayerFolder.h"
#include "support/FakeLauncher.h"
#include "support/FakePlayerWindows.h"
#include "support/FakeTrayIcon.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

enum class Command { Play, Single, PlayNow, ShuffleAndPlay };

class RecordingView : public PlayerView {
public:
    void minimizeMainWindow() override { log.append(u"minimise"_s); }
    void showPlaylist() override { log.append(u"show playlist"_s); }
    bool mainWindowMinimized() const override { return minimized; }
    QStringList log;
    bool minimized = false;
};

// The same numbers in every run, so the shuffled order is known.
UniformRandom fixedRandom() {
    auto next = std::make_shared<int>(0);
    return [next] {
        static constexpr double numbers[] = {0.9, 0.1, 0.5, 0.3, 0.7, 0.6, 0.0};
        return numbers[(*next)++ % 7];
    };
}

const QString EmptyPlaylist = u"Um...|You might want to have some files in the Playlist first."_s;
const QString NothingPicked = u"Um...|You might want to pick a file first."_s;
const QString PathNotFound =
    u"Uh-oh...|WinPlay3 path not found.  Please check your Setup settings again."_s;
const QString NotStarted =
    u"Uh-oh...|WinPlay3 executable file not found.  Please check your Setup settings again."_s;

// A working folder of its own with a player folder (blanks in its name)
// and three songs, one of them named by bytes that are not UTF-8; the
// playlist holds the three, the folder list the songs' folder.
class PlayFixture {
public:
    PlayFixture() {
        QVERIFY(QDir::setCurrent(dir.path()));
        QVERIFY(QDir().mkpath(dir.path() + u"/the player"_s));
        playerPath = dir.path() + u"/the player/my player"_s;
        state.settings.EXENAME = playerPath;
        songs = dir.path() + u"/songs"_s;
        first = writeSong(dir.path(), u"songs/first.mp3"_s, songBytes(400));
        second = writeSong(dir.path(), u"songs/second song.mp3"_s, songBytes(400));
        latin1 = songs + u'/' + pathFromBytes("caf\xe9.mp3");
        const int fd = openPath(latin1, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        for (const QString& path : {first, second, latin1})
            state.playlist.append(PlaylistRow{.path = path, .line = u" 1. song"_s});
        state.playlistList.reset(3);
        state.selector.folderPath = songs;
        state.selector.files = {u"first.mp3"_s, u"list.m3u"_s};
        state.PlayerState = -1;
        launcher.onStart = [this] { atLaunch = view.log + playerIcon.calls; };
    }
    ~PlayFixture() {
        QDir::setCurrent(QDir::tempPath());
        // QDir cannot name it to remove it.
        ::unlink(pathToBytes(latin1).constData());
    }

    QString listPath() const { return dir.path() + u"/the player/templist.m3u"_s; }

    void run(Command command) {
        switch (command) {
        case Command::Play:
            Play(state, host, view, player);
            break;
        case Command::Single:
            Single(state, host, player);
            break;
        case Command::PlayNow:
            PlayNow(state, host, player);
            break;
        case Command::ShuffleAndPlay:
            ShuffleAndPlay(state, host, view, player, fixedRandom());
            break;
        }
    }

    QTemporaryDir dir;
    QString playerPath, songs, first, second, latin1;
    AppState state;
    RecordingHost host;
    RecordingView view;
    FakeLauncher launcher;
    FakePlayerWindows windows;
    FakeTrayIcon mainIcon;
    FakeTrayIcon playerIcon;
    PlayerControl player{windows, launcher, mainIcon, playerIcon};
    QStringList atLaunch; // the view's and the player icon's calls when the player started
};

} // namespace

Q_DECLARE_METATYPE(Command)

class TestPlayCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failures_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("launched");

        const struct {
            const char* name;
            Command command;
        } commands[] = {{"Play", Command::Play},
                        {"Single", Command::Single},
                        {"Play Now", Command::PlayNow},
                        {"shuffle and play", Command::ShuffleAndPlay}};
        for (const auto& [name, command] : commands) {
            const bool wholeList = command == Command::Play || command == Command::ShuffleAndPlay;
            if (wholeList)
                QTest::addRow("%s, empty playlist", name)
                    << command << u"empty playlist"_s << EmptyPlaylist << false;
            else
                QTest::addRow("%s, no current row", name)
                    << command << u"no current row"_s << NothingPicked << false;
            QTest::addRow("%s, list cannot be made", name)
                << command << u"list is a folder"_s << PathNotFound << false;
            QTest::addRow("%s, player does not start", name)
                << command << u"player fails"_s << NotStarted << true;
        }
        QTest::newRow("Single, player folder missing")
            << Command::Single << u"no player folder"_s << PathNotFound << false;
        QTest::newRow("Play Now, player folder missing")
            << Command::PlayNow << u"no player folder"_s << PathNotFound << false;
        QTest::newRow("Play Now, index past the file list")
            << Command::PlayNow << u"index past the files"_s << NothingPicked << false;
    }
    void failures() {
        QFETCH(Command, command);
        QFETCH(QString, situation);
        QFETCH(QString, message);
        QFETCH(bool, launched);
        PlayFixture f;
        f.state.playlistList.currentIndex = 1;
        f.state.folderList.currentIndex = 0;
        if (situation == u"empty playlist"_s)
            f.state.playlist.clear();
        else if (situation == u"no current row"_s)
            f.state.playlistList.currentIndex = f.state.folderList.currentIndex = -1;
        else if (situation == u"index past the files"_s)
            f.state.folderList.currentIndex = 2;
        else if (situation == u"list is a folder"_s)
            QVERIFY(QDir().mkdir(f.listPath()));
        else if (situation == u"player fails"_s)
            f.launcher.fails = true;
        else if (situation == u"no player folder"_s)
            f.state.settings.EXENAME = f.dir.path() + u"/gone/my player"_s;
        const QStringList rowsBefore = playlistPaths(f.state.playlist);

        f.run(command);

        QCOMPARE(f.host.messages, QStringList{message});
        QCOMPARE(f.launcher.starts.size(), launched ? 1 : 0);
        if (!launched) {
            // Nothing was played, so nothing was shuffled either.
            QCOMPARE(playlistPaths(f.state.playlist), rowsBefore);
            QVERIFY(f.playerIcon.calls.isEmpty());
        }
    }

    // The list holds each song's short form on a line of its own, CR LF
    // ended, the bytes of a name that is not UTF-8 kept, a gone song an
    // empty line; an earlier, longer list is replaced.
    void playWritesTheHandOverList() {
        PlayFixture f;
        writeFile(f.listPath(), QByteArray(2000, 'x'));
        f.state.playlist.append(PlaylistRow{.path = f.songs + u"/gone.mp3"_s, .line = u"x"_s});
        f.state.playlist.swapRows(1, 3);

        f.run(Command::Play);

        const QByteArray songsBytes = pathToBytes(f.songs);
        QCOMPARE(readFile(f.listPath()), songsBytes + "/first.mp3\r\n" + "\r\n" + songsBytes +
                                             "/caf\xe9.mp3\r\n" + songsBytes +
                                             "/second song.mp3\r\n");
        // The program and the list as they stand, each one argument.
        QCOMPARE(f.launcher.starts, (QList<QStringList>{{f.playerPath, f.listPath()}}));
        QVERIFY(f.host.messages.isEmpty());
    }

    // A missing player folder has no short form: the list goes into the
    // working folder and is named bare to the player.
    void playWithoutPlayerFolderUsesTheWorkingFolder() {
        PlayFixture f;
        f.state.settings.EXENAME = f.dir.path() + u"/gone/my player"_s;
        f.run(Command::Play);
        QCOMPARE(f.launcher.starts,
                 (QList<QStringList>{{f.state.settings.EXENAME, u"templist.m3u"_s}}));
        QCOMPARE(readFile(f.dir.path() + u"/templist.m3u"_s).count("\r\n"), 3);
    }

    void singlePlaysTheCurrentRow() {
        PlayFixture f;
        f.state.settings.AutoMinimize = 1;
        f.state.playlistList.currentIndex = 2;
        writeFile(f.listPath(), "old\r\nold\r\n");
        f.run(Command::Single);
        QCOMPARE(readFile(f.listPath()), pathToBytes(f.latin1) + "\r\n");
        QCOMPARE(f.launcher.starts, (QList<QStringList>{{f.playerPath, f.listPath()}}));
        QCOMPARE(f.state.PlayerState, 0);
        // The icon is up before the player starts; the window stays.
        QCOMPARE(f.atLaunch, QStringList{u"add|"_s});
    }

    void playNowNamesTheSongItself_data() {
        QTest::addColumn<QString>("folderEnd");
        QTest::addColumn<int>("row");
        QTest::newRow("song") << QString() << 0;
        QTest::newRow("song, folder ending in a slash") << u"/"_s << 0;
        QTest::newRow("playlist file") << QString() << 1;
    }
    void playNowNamesTheSongItself() {
        QFETCH(QString, folderEnd);
        QFETCH(int, row);
        PlayFixture f;
        writeFile(f.songs + u"/list.m3u"_s, "x");
        f.state.settings.AutoMinimize = 1;
        f.state.selector.folderPath += folderEnd;
        f.state.folderList.currentIndex = row;
        const QString song = f.songs + u'/' + f.state.selector.files.at(row);

        f.run(Command::PlayNow);

        QCOMPARE(f.launcher.starts, (QList<QStringList>{{f.playerPath, song}}));
        QCOMPARE(readFile(f.listPath()), pathToBytes(song) + "\r\n");
        // No icon, no change of the player's state, no minimising.
        QVERIFY(f.atLaunch.isEmpty());
        QCOMPARE(f.state.PlayerState, -1);
    }

    // While the main window is minimised, its tray icon steps through the
    // animation frames as the shuffle goes on (three rows: 17%, 33%, 67%
    // and 83% change it; 50% and 100% do not) and ends on its own picture;
    // with the window up, or with two rows, the picture never changes.
    void shuffleAnimatesTheMainIcon_data() {
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("calls");
        const QString image1 = u"picture|%1"_s.arg(static_cast<int>(TrayFrame::Image1));
        const QString image2 = u"picture|%1"_s.arg(static_cast<int>(TrayFrame::Image2));
        const QString image3 = u"picture|%1"_s.arg(static_cast<int>(TrayFrame::Image3));
        const QString own = u"picture|%1"_s.arg(static_cast<int>(TrayFrame::OwnIcon));
        const QString modify = u"modify|Tumblemix"_s;
        QTest::newRow("minimised, three rows")
            << true << 3
            << QStringList{image1, modify, image2, modify, image3, modify, own, modify};
        QTest::newRow("window up, three rows") << false << 3 << QStringList{};
        QTest::newRow("minimised, two rows") << true << 2 << QStringList{};
    }
    void shuffleAnimatesTheMainIcon() {
        QFETCH(bool, minimized);
        QFETCH(int, rows);
        QFETCH(QStringList, calls);
        PlayFixture f;
        while (f.state.playlist.count() > rows)
            f.state.playlist.remove(f.state.playlist.count() - 1);
        f.state.playlistList.reset(rows);
        f.view.minimized = minimized;
        f.player.frmTrayIcon.setCaption(u"Tumblemix"_s);
        f.player.frmTrayIcon.Update(-1);
        f.mainIcon.calls.clear();
        QStringList seen;
        f.launcher.onStart = [&] { seen = f.mainIcon.calls; };
        f.run(Command::ShuffleAndPlay);
        QCOMPARE(f.launcher.starts.size(), 1);
        QCOMPARE(seen, calls);
    }

    void shuffleAndPlayPlaysTheNewOrder() {
        PlayFixture f;
        f.run(Command::ShuffleAndPlay);

        const QStringList order = playlistPaths(f.state.playlist);
        QByteArray expected;
        for (const QString& path : order)
            expected += pathToBytes(path) + "\r\n";
        QCOMPARE(order, (QStringList{f.second, f.latin1, f.first}));
        QCOMPARE(readFile(f.listPath()), expected);
        QCOMPARE(f.host.statuses.first(), u"Shuffling..."_s);
        QCOMPARE(f.host.statuses.last(), u"Ready..."_s);
        QCOMPARE(f.launcher.starts, (QList<QStringList>{{f.playerPath, f.listPath()}}));
        QCOMPARE(f.atLaunch, (QStringList{u"show playlist"_s, u"add|"_s}));
    }

    // AutoMinimize counts when it is not 0, and only for the commands that
    // play the whole playlist; the main window goes before the player
    // starts. The player icon comes with PlayerIcon on (1).
    void minimisingAndPlayerIcon_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<double>("autoMinimize");
        QTest::addColumn<double>("playerIcon");
        QTest::addColumn<QStringList>("atLaunch");
        QTest::newRow("Play") << Command::Play << 1.0 << 1.0
                              << QStringList{u"minimise"_s, u"add|"_s};
        QTest::newRow("Play, AutoMinimize 2, no player icon")
            << Command::Play << 2.0 << 2.0 << QStringList{u"minimise"_s};
        QTest::newRow("Play, AutoMinimize off")
            << Command::Play << 0.0 << 1.0 << QStringList{u"add|"_s};
        QTest::newRow("shuffle and play, AutoMinimize -1")
            << Command::ShuffleAndPlay << -1.0 << 0.0
            << QStringList{u"show playlist"_s, u"minimise"_s};
        QTest::newRow("Single, player icon off") << Command::Single << 1.0 << 0.0 << QStringList{};
    }
    void minimisingAndPlayerIcon() {
        QFETCH(Command, command);
        QFETCH(double, autoMinimize);
        QFETCH(double, playerIcon);
        QFETCH(QStringList, atLaunch);
        PlayFixture f;
        f.state.settings.AutoMinimize = autoMinimize;
        f.state.settings.PlayerIcon = playerIcon;
        f.state.playlistList.currentIndex = 0;
        f.run(command);
        QCOMPARE(f.launcher.starts.size(), 1);
        QCOMPARE(f.atLaunch, atLaunch);
    }

    void playerIconNeedsATray() {
        PlayFixture f;
        f.playerIcon.available = false;
        f.run(Command::Play);
        QCOMPARE(f.launcher.starts.size(), 1);
        QVERIFY(f.playerIcon.calls.isEmpty());
    }

    // The bundled player is asked to start minimised; any other player's
    // window is put away by the tick that first finds it.
    void bundledPlayerStartsMinimised() {
        PlayFixture f;
        const QString bundled = f.dir.path() + u"/the player/winplay3"_s;
        f.state.settings.EXENAME = bundled;
        f.run(Command::Play);
        QCOMPARE(f.launcher.starts,
                 (QList<QStringList>{{bundled, u"--minimized"_s, f.listPath()}}));
        QVERIFY(!f.player.putAwayWhenFound);

        f.state.settings.EXENAME = f.playerPath;
        f.run(Command::Play);
        QCOMPARE(f.launcher.starts.last(), (QStringList{f.playerPath, f.listPath()}));
        QVERIFY(f.player.putAwayWhenFound);
    }

    void playerFolder_data() {
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("start value") << u"/winplay3.exe"_s << u"/"_s;
        QTest::newRow("no folder") << u"winplay3.exe"_s << u"/"_s;
        QTest::newRow("blanks") << u"/opt/my player/win play"_s << u"/opt/my player/"_s;
        QTest::newRow("relative") << u"bin/winplay3"_s << u"bin/"_s;
    }
    void playerFolder() {
        QFETCH(QString, exeName);
        QFETCH(QString, folder);
        QCOMPARE(tm2::playerFolder(exeName), folder);
    }

    void bundledPlayerIsKnownByItsName_data() {
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<bool>("bundled");
        QTest::newRow("beside the program") << u"/usr/bin/winplay3"_s << true;
        QTest::newRow("bare name") << u"winplay3"_s << true;
        QTest::newRow("start value") << u"/winplay3.exe"_s << false;
        QTest::newRow("other name") << u"/usr/bin/winplay3-old"_s << false;
        QTest::newRow("folder of that name") << u"/opt/winplay3/player"_s << false;
    }
    void bundledPlayerIsKnownByItsName() {
        QFETCH(QString, exeName);
        QFETCH(bool, bundled);
        QCOMPARE(isBundledPlayer(exeName), bundled);
    }

    void defaultPlayerIsTheBundledOne_data() {
        QTest::addColumn<QString>("made");
        QTest::addColumn<bool>("bundled");
        QTest::newRow("executable beside the program") << u"executable"_s << true;
        QTest::newRow("not executable") << u"plain file"_s << false;
        QTest::newRow("a folder of that name") << u"folder"_s << false;
        QTest::newRow("none") << QString() << false;
    }
    void defaultPlayerIsTheBundledOne() {
        QFETCH(QString, made);
        QFETCH(bool, bundled);
        QTemporaryDir dir;
        const QString player = dir.filePath(u"winplay3"_s);
        if (made == u"folder"_s) {
            QVERIFY(QDir().mkdir(player));
        } else if (!made.isEmpty()) {
            writeFile(player, "#!/bin/sh\n");
            if (made == u"executable"_s)
                QVERIFY(QFile::setPermissions(player, QFile::ReadOwner | QFile::ExeOwner));
        }
        QCOMPARE(playerLocationBeside(dir.path()), bundled ? player : u"/winplay3.exe"_s);
    }

    // Without a launcher given, nothing starts and the user is told.
    void noLauncherReportsTheExecutable() {
        PlayFixture f;
        NoPlayerLauncher none;
        PlayerControl player(f.windows, none, f.mainIcon, f.playerIcon);
        Play(f.state, f.host, f.view, player);
        QCOMPARE(f.host.messages, QStringList{NotStarted});
    }
};

QTEST_GUILESS_MAIN(TestPlayCommands)
#include "tst_playcommands.moc"
