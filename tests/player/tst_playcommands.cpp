#include "core/fs/PathCodec.h"
#include "files/M3u.h"
#include "player/NoPlayerSeams.h"
#include "player/PlayCommands.h"
#include "player/PlayerFolder.h"
#include "support/FakeLauncher.h"
#include "support/FakePlayerWindows.h"
#include "support/FakeTrayIcon.h"
#include "support/Fixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TestUsers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

enum class Command { Play, Single, PlayNow, ShuffleAndPlay };

// The four commands with the names their table rows carry.
struct NamedCommand {
    const char* name;
    Command command;
};
constexpr NamedCommand AllCommands[] = {{"Play", Command::Play},
                                        {"Single", Command::Single},
                                        {"Play Now", Command::PlayNow},
                                        {"shuffle and play", Command::ShuffleAndPlay}};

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

// A folder made with `mode` (no umask) for `owner`, or for this process.
void makeFolder(const QString& path, mode_t mode, const std::optional<TestUser>& owner = {}) {
    const QByteArray bytes = pathToBytes(path);
    QVERIFY(::mkdir(bytes.constData(), 0700) == 0 || errno == EEXIST);
    if (owner)
        QCOMPARE(::chown(bytes.constData(), owner->uid, owner->gid), 0);
    QCOMPARE(::chmod(bytes.constData(), mode), 0);
}

// The permission bits of what is at `path` (a link not followed); 0 when
// nothing is there.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(pathToBytes(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                  QDir::Hidden);
}

// A working folder of its own with a player folder (blanks in its name)
// and three songs, one of them named by bytes that are not UTF-8; the
// playlist holds the three, the folder list the songs' folder. The user's
// runtime folder is a private folder of the fixture's.
class PlayFixture {
public:
    PlayFixture() {
        QVERIFY(QDir::setCurrent(dir.path()));
        runtime = dir.path() + u"/run"_s;
        makeFolder(runtime, 0700);
        environment.set("XDG_RUNTIME_DIR", pathToBytes(runtime));
        environment.set("XDG_CACHE_HOME", pathToBytes(dir.path() + u"/cache"_s));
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
        state.playerWindow = PlayerWindowState::NoWindow;
        launcher.onStart = [this] { atLaunch = view.log + playerIcon.calls; };
    }
    ~PlayFixture() {
        QDir::setCurrent(QDir::tempPath());
        // QDir cannot name it to remove it.
        ::unlink(pathToBytes(latin1).constData());
    }

    // The hand-over list in the private folder of the runtime folder.
    QString listPath() const { return runtime + u"/tumblemix2/templist.m3u"_s; }
    // That private folder, made before the command makes it.
    void makeListFolder() const { makeFolder(runtime + u"/tumblemix2"_s, 0700); }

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
    ScopedEnvironment environment;
    QString runtime, playerPath, songs, first, second, latin1;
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

// What a command run on a fresh fixture (its first playlist row and its
// first folder row current) writes into the list at `list` and starts.
struct ExpectedRun {
    QByteArray list;
    QStringList start;
};

ExpectedRun expectedRun(const PlayFixture& f, Command command, const QString& list) {
    const auto lines = [](const QStringList& paths) {
        QByteArray text;
        for (const QString& path : paths)
            text += pathToBytes(path) + "\r\n";
        return text;
    };
    switch (command) {
    case Command::Play:
        return {lines({f.first, f.second, f.latin1}), {f.playerPath, list}};
    case Command::Single:
        return {lines({f.first}), {f.playerPath, list}};
    case Command::PlayNow:
        return {lines({f.first}), {f.playerPath, f.first}};
    case Command::ShuffleAndPlay:
        return {lines({f.second, f.latin1, f.first}), {f.playerPath, list}};
    }
    return {};
}

void addCommandRows() {
    QTest::addColumn<Command>("command");
    QTest::newRow("Play") << Command::Play;
    QTest::newRow("Single") << Command::Single;
    QTest::newRow("Play Now") << Command::PlayNow;
    QTest::newRow("shuffle and play") << Command::ShuffleAndPlay;
}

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

        for (const auto& [name, command] : AllCommands) {
            const bool wholeList = command == Command::Play || command == Command::ShuffleAndPlay;
            if (wholeList)
                QTest::addRow("%s, empty playlist", name)
                    << command << u"empty playlist"_s << EmptyPlaylist << false;
            else
                QTest::addRow("%s, no current row", name)
                    << command << u"no current row"_s << NothingPicked << false;
            QTest::addRow("%s, list cannot be made", name)
                << command << u"list is a folder"_s << PathNotFound << false;
            QTest::addRow("%s, no private folder", name)
                << command << u"no private folder"_s << PathNotFound << false;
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
        else if (situation == u"list is a folder"_s) {
            f.makeListFolder();
            QVERIFY(QDir().mkdir(f.listPath()));
        }
        // The runtime folder's own folder is a link, the cache folder's is
        // open to others: neither is taken, nor changed.
        const QString elsewhere = f.dir.path() + u"/elsewhere"_s;
        const QString cacheFolder = f.dir.path() + u"/cache/tumblemix2"_s;
        if (situation == u"no private folder"_s) {
            makeFolder(elsewhere, 0700);
            QCOMPARE(::symlink(pathToBytes(elsewhere).constData(),
                               pathToBytes(f.runtime + u"/tumblemix2"_s).constData()),
                     0);
            QVERIFY(QDir().mkpath(cacheFolder));
            makeFolder(cacheFolder, 0755);
        } else if (situation == u"player fails"_s)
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
        if (situation == u"no private folder"_s) {
            QCOMPARE(entriesOf(elsewhere), QStringList{});
            QCOMPARE(entriesOf(cacheFolder), QStringList{});
            QCOMPARE(modeOf(cacheFolder), mode_t(0755));
        }
    }

    // The list holds each song's short form on a line of its own, CR LF
    // ended, the bytes of a name that is not UTF-8 kept, a gone song an
    // empty line; an earlier, longer list is replaced.
    void playWritesTheHandOverList() {
        PlayFixture f;
        f.makeListFolder();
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

    // The list goes into "tumblemix2" of the runtime folder when that is
    // the user's private folder, else of the cache folder; the folder is
    // made 0700 (the folders above it too) and the player is given the
    // list's path.
    void listGoesIntoAPrivateFolder_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("cacheHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("runtime folder") << u"private"_s << u"cache"_s << u"run/tumblemix2"_s;
        QTest::newRow("runtime folder open to others")
            << u"open"_s << u"cache"_s << u"cache/tumblemix2"_s;
        QTest::newRow("no runtime folder") << u"unset"_s << u"cache"_s << u"cache/tumblemix2"_s;
        QTest::newRow("no runtime folder, no XDG_CACHE_HOME")
            << u"unset"_s << QString() << u"home/.cache/tumblemix2"_s;
        QTest::newRow("relative XDG_CACHE_HOME")
            << u"unset"_s << u"relative"_s << u"home/.cache/tumblemix2"_s;
    }
    void listGoesIntoAPrivateFolder() {
        QFETCH(QString, runtime);
        QFETCH(QString, cacheHome);
        QFETCH(QString, folder);
        PlayFixture f;
        if (runtime == u"open"_s)
            makeFolder(f.runtime, 0755);
        else if (runtime == u"unset"_s)
            f.environment.unset("XDG_RUNTIME_DIR");
        if (cacheHome.isEmpty())
            f.environment.unset("XDG_CACHE_HOME");
        else if (cacheHome == u"relative"_s)
            f.environment.set("XDG_CACHE_HOME", "cache");
        f.environment.set("HOME", pathToBytes(f.dir.path() + u"/home"_s));

        f.run(Command::Play);

        const QString list = f.dir.path() + u'/' + folder + u"/templist.m3u"_s;
        QCOMPARE(f.launcher.starts, (QList<QStringList>{{f.playerPath, list}}));
        QCOMPARE(readFile(list), expectedRun(f, Command::Play, list).list);
        QCOMPARE(modeOf(f.dir.path() + u'/' + folder), mode_t(0700));
        if (folder.startsWith(u"home"_s))
            QCOMPARE(modeOf(f.dir.path() + u"/home/.cache"_s), mode_t(0700));
        QVERIFY(f.host.messages.isEmpty());
    }

    // A link at the list's name is replaced by the list; the file it led
    // to stays as it was.
    void linkAtTheListIsReplacedNotFollowed_data() { addCommandRows(); }
    void linkAtTheListIsReplacedNotFollowed() {
        QFETCH(Command, command);
        PlayFixture f;
        f.state.playlistList.currentIndex = f.state.folderList.currentIndex = 0;
        f.makeListFolder();
        const QString precious = f.dir.path() + u"/precious.txt"_s;
        writeFile(precious, "precious\n");
        QCOMPARE(
            ::symlink(pathToBytes(precious).constData(), pathToBytes(f.listPath()).constData()), 0);

        f.run(command);

        const ExpectedRun expected = expectedRun(f, command, f.listPath());
        QCOMPARE(f.launcher.starts, QList<QStringList>{expected.start});
        QVERIFY(f.host.messages.isEmpty());
        QCOMPARE(readFile(precious), "precious\n");
        struct stat info {};
        QCOMPARE(::lstat(pathToBytes(f.listPath()).constData(), &info), 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(readFile(f.listPath()), expected.list);
    }

    // An ordinary user plays with a player in a folder they may not write
    // (root's, as an installed player is), and with one in a shared folder
    // where another user has planted a link at the list's old name to a
    // file of theirs: every command plays, the list in the user's own
    // folder, and the player's folder and the linked file stay as they were.
    void ordinaryUserPlays_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("shared");
        for (const auto& [name, command] : AllCommands) {
            QTest::addRow("%s, root's player folder", name) << command << false;
            QTest::addRow("%s, shared player folder with a planted link", name) << command << true;
        }
    }
    void ordinaryUserPlays() {
        QFETCH(Command, command);
        QFETCH(bool, shared);
        const std::optional<TestUser> user = ordinaryUser();
        const std::optional<TestUser> attacker = otherUser();
        if (!user || !attacker)
            QSKIP("needs root and the test users of scripts/make-test-users.sh");
        PlayFixture f;
        f.state.playlistList.currentIndex = f.state.folderList.currentIndex = 0;
        // The songs are open to the user; the player's folder is root's.
        makeFolder(f.dir.path(), 0755);
        const QString playerFolder = f.dir.path() + u"/the player"_s;
        makeFolder(playerFolder, shared ? 01777 : 0755);
        const QString runtime = f.dir.path() + u"/user run"_s;
        makeFolder(runtime, 0700, user);
        f.environment.set("XDG_RUNTIME_DIR", pathToBytes(runtime));
        const QString usersFolder = f.dir.path() + u"/user files"_s;
        makeFolder(usersFolder, 0700, user);
        const QString precious = usersFolder + u"/precious.txt"_s;
        writeFile(precious, "precious\n");
        QCOMPARE(::chown(pathToBytes(precious).constData(), user->uid, user->gid), 0);
        const QString planted = playerFolder + u"/templist.m3u"_s;
        if (shared) {
            QCOMPARE(::symlink(pathToBytes(precious).constData(), pathToBytes(planted).constData()),
                     0);
            QCOMPARE(::lchown(pathToBytes(planted).constData(), attacker->uid, attacker->gid), 0);
        }
        const QStringList playerFolderBefore = entriesOf(playerFolder);
        const QString list = runtime + u"/tumblemix2/templist.m3u"_s;
        const ExpectedRun expected = expectedRun(f, command, list);

        // 1: a message was shown; 2: the player was not started as meant.
        const int result = runAsUser(*user, [&] {
            f.run(command);
            if (!f.host.messages.isEmpty())
                return 1;
            return f.launcher.starts == QList<QStringList>{expected.start} ? 0 : 2;
        });

        QCOMPARE(result, 0);
        QCOMPARE(readFile(list), expected.list);
        struct stat info {};
        QCOMPARE(::lstat(pathToBytes(list).constData(), &info), 0);
        QCOMPARE(info.st_uid, user->uid);
        QCOMPARE(modeOf(runtime + u"/tumblemix2"_s), mode_t(0700));
        QCOMPARE(readFile(precious), "precious\n");
        QCOMPARE(entriesOf(playerFolder), playerFolderBefore);
        if (shared) {
            QCOMPARE(::lstat(pathToBytes(planted).constData(), &info), 0);
            QVERIFY(S_ISLNK(info.st_mode));
        }
    }

    // Without its folder the player cannot start (the launch reports it),
    // but the list is written all the same and nothing is put into the
    // working folder.
    void playWithoutPlayerFolderStillWritesTheList() {
        PlayFixture f;
        f.state.settings.EXENAME = f.dir.path() + u"/gone/my player"_s;
        f.run(Command::Play);
        QCOMPARE(f.launcher.starts, (QList<QStringList>{{f.state.settings.EXENAME, f.listPath()}}));
        QCOMPARE(readFile(f.listPath()).count("\r\n"), 3);
        QVERIFY(!QFileInfo::exists(f.dir.path() + u"/templist.m3u"_s));
    }

    void singlePlaysTheCurrentRow() {
        PlayFixture f;
        f.state.settings.AutoMinimize = 1;
        f.state.playlistList.currentIndex = 2;
        f.makeListFolder();
        writeFile(f.listPath(), "old\r\nold\r\n");
        f.run(Command::Single);
        QCOMPARE(readFile(f.listPath()), pathToBytes(f.latin1) + "\r\n");
        QCOMPARE(f.launcher.starts, (QList<QStringList>{{f.playerPath, f.listPath()}}));
        QCOMPARE(f.state.playerWindow, PlayerWindowState::Minimised);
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
        QCOMPARE(f.state.playerWindow, PlayerWindowState::NoWindow);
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
        f.player.frmTrayIcon.setIconInTray(true);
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
