#include "core/fs/PathCodec.h"
#include "core/settings/SettingsFile.h"
#include "files/M3u.h"
#include "mp3/TagWriter.h"
#include "player/PlayCommands.h"
#include "player/PlayerControl.h"
#include "selector/Deletion.h"
#include "selector/FolderListing.h"
#include "selector/RecursiveGet.h"
#include "support/FakeLauncher.h"
#include "support/FakePlayerWindows.h"
#include "support/FakeTrash.h"
#include "support/FakeTrayIcon.h"
#include "support/Fixtures.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

class GoOn : public GatherEvents {
public:
    bool letEventsRun() override { return true; }
};

class QuietView : public PlayerView {
public:
    void minimizeMainWindow() override {}
    bool mainWindowMinimized() const override { return false; }
    void showPlaylist() override {}
};

QStringList pathsOf(const PlaylistTable& playlist) {
    QStringList paths;
    for (const PlaylistRow& row : playlist.rows())
        paths.append(row.path);
    return paths;
}

// Every entry below `folder` named exactly `wanted`.
QList<QByteArray> entriesNamed(const QString& folder, const QByteArray& wanted) {
    QList<QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QByteArray name = pathToBytes(it.fileName());
        if (name == wanted)
            found.append(name);
    }
    return found;
}

} // namespace

// Song file names that a shell, a line-based format or a text codec would
// take apart: each goes through the listing, a gather and its rebuild, a
// playlist file saved and imported again, the tag writer, the hand-over
// list to the player and the trash, and stays the same bytes everywhere.
// No name is ever run: no file named "pwned" appears.
class TestNameFaults : public QObject {
    Q_OBJECT

private:
    QString startFolder_;

private Q_SLOTS:
    void initTestCase() { startFolder_ = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(startFolder_); }

    void hostileSongNames_data() {
        QTest::addColumn<QByteArray>("name");
        // A playlist file has one path a line, ended by CR LF, CR or LF: a
        // name holding a line end cannot come back from one.
        QTest::addColumn<bool>("importedAgain");
        QTest::newRow("newline") << QByteArray("two\nlines.mp3") << false;
        QTest::newRow("quotes") << QByteArray("say \"hi\" it's.mp3") << true;
        QTest::newRow("leading dash") << QByteArray("-rf --help.mp3") << true;
        QTest::newRow("command substitution")
            << QByteArray("$(touch pwned)`touch pwned`;touch pwned.mp3") << true;
        QTest::newRow("backslash") << QByteArray("back\\slash\\.mp3") << true;
        QTest::newRow("255 bytes") << QByteArray(251, 'n') + ".mp3" << true;
        QTest::newRow("Latin-1") << QByteArray("caf\xE9 \xC0 la.mp3") << true;
        QTest::newRow("bytes that are never UTF-8") << QByteArray("\xFF\xFE\x80.mp3") << true;
    }
    void hostileSongNames() {
        QFETCH(QByteArray, name);
        QFETCH(bool, importedAgain);
        QCOMPARE(name.size() <= 255, true);

        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString root = QDir::cleanPath(temp.path());
        const auto removeAll = qScopeGuard([&root] { removeFolderTree(root); });
        QVERIFY(QDir::setCurrent(root));
        const QString music = root + u"/music"_s;
        const QString song = pathFromBytes(pathToBytes(music) + '/' + name);
        const QByteArray audio = songBytes(80000);
        writeSong(root, u"music/"_s + pathFromBytes(name), audio);
        const QString shownName = pathFromBytes(name.chopped(4));

        // Listing: the row shows the name, and the song was read (its time).
        AppState state;
        RecordingHost host;
        QVERIFY(Dir1_Change(state, host, music));
        QCOMPARE(state.folder.count(), 1);
        QCOMPARE(state.folder.at(0).line, shownName);
        QCOMPARE(state.folder.at(0).time, u" 00:05"_s);
        QCOMPARE(pathToBytes(folderRowPath(state, 0)), pathToBytes(song));

        // Gather and rebuild.
        GoOn events;
        RecurseDirectory(state, host, events, root, DisplaySwitches{});
        QCOMPARE(pathsOf(state.playlist), QStringList{song});
        QCOMPARE(state.playlist.at(0).title, shownName);
        QCOMPARE(state.playlist.at(0).time, u" 00:05"_s);

        // A playlist file holds the path's bytes and gives them back.
        const QString list = root + u"/saved.m3u"_s;
        QVERIFY(saveM3uFile(list, pathsOf(state.playlist), PathForm::AsStored));
        QCOMPARE(readFile(list), pathToBytes(song) + "\r\n");
        AppState imported;
        importPlaylistFile(imported, host, list, DisplaySwitches{});
        QCOMPARE(pathsOf(imported.playlist), importedAgain ? QStringList{song} : QStringList{});

        // The settings file keeps the playlist's paths from one run to the
        // next; like a playlist file, its lines end at CR, LF or CR LF, so a
        // name holding a line end cannot come back.
        SettingsFileValues remembered;
        remembered.playlistPaths = pathsOf(state.playlist);
        QStringList restored;
        for (const QString& path : parseSettingsFile(settingsFileText(remembered)).playlistPaths) {
            if (isRestorableSongPath(path))
                restored.append(path);
        }
        QCOMPARE(restored, importedAgain ? QStringList{song} : QStringList{});

        // The hand-over list to the player, and the player's one argument.
        QVERIFY(QDir().mkpath(root + u"/player"_s));
        const QString player = root + u"/player/my player"_s;
        writeFile(player, "#!/bin/false\n");
        QVERIFY(QFile::setPermissions(player, QFile::ReadOwner | QFile::ExeOwner));
        state.settings.EXENAME = player;
        FakeLauncher launcher;
        FakePlayerWindows windows;
        FakeTrayIcon mainIcon;
        FakeTrayIcon playerIcon;
        PlayerControl control{windows, launcher, mainIcon, playerIcon};
        QuietView view;
        QVERIFY(QDir().mkdir(root + u"/run"_s));
        QVERIFY(QFile::setPermissions(root + u"/run"_s,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ScopedEnvironment environment;
        environment.set("XDG_RUNTIME_DIR", pathToBytes(root + u"/run"_s));
        Play(state, host, view, control);
        const QString handOver = root + u"/run/tumblemix2/templist.m3u"_s;
        QCOMPARE(readFile(handOver), pathToBytes(song) + "\r\n");
        QCOMPARE(launcher.starts, (QList<QStringList>{{player, handOver}}));

        // The tag writer appends a block to that very file; the audio stays.
        WriteTag(song, TagTexts{.title = u"Tagged"_s}, 3, host);
        const QByteArray written = readFile(song);
        QCOMPARE(written.size(), audio.size() + 128);
        QCOMPARE(written.first(audio.size()), audio);
        QVERIFY(written.sliced(audio.size()).startsWith("TAGTagged "));

        // The trash is given that very file.
        state.folderList.reset(1);
        state.folderList.currentIndex = 0;
        FakeTrash trash;
        const DeletionOutcome outcome = deleteCurrentFile(
            state, host, [](const QString&, const QString&) { return true; }, trash);
        QCOMPARE(outcome, DeletionOutcome::Trashed);
        QCOMPARE(trash.asked.size(), 1);
        QCOMPARE(pathToBytes(trash.asked.at(0)), pathToBytes(song));

        QVERIFY(host.messages.isEmpty());
        QCOMPARE(entriesNamed(root, "pwned"), QList<QByteArray>{});
        QVERIFY(!QFileInfo::exists(startFolder_ + u"/pwned"_s));
    }
};

QTEST_GUILESS_MAIN(TestNameFaults)
#include "tst_namefaults.moc"
