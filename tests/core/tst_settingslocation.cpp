/*
 * Tests where the settings file lives. settingsLocation takes a ConfigEnvironment of
 * XDG_CONFIG_HOME, HOME, the password-database home and a fourth field left empty here. It picks
 * tumblemix2.ini in the working folder, or <config>/tumblemix2/tumblemix2.ini below the first
 * usable absolute home. An entry in the working folder that other users could have written is
 * passed over with a SettingsFileDistrust reason, which passedOverMessage turns into text. init
 * gives each test, and each data row, a fresh folder and makes it the working folder; cleanup
 * restores the working folder and removes that tree.
 */
#include "core/fs/PathCodec.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsLocation.h"
#include "support/Fixtures.h"
#include "support/TestUsers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// A folder name that is not UTF-8.
const QString Latin1Folder = pathFromBytes("conf\xE9");

} // namespace

class SettingsLocationTest : public QObject {
    Q_OBJECT
private:
    // Lives for the whole run. Every test's root sits below it.
    QTemporaryDir temp_;
    QString root_;    // made anew for every test
    QString working_; // the working folder during each test
    // The working folder before the tests. cleanup returns to it so the process never stays inside
    // a removed tree.
    QString previous_;

    // Joins a relative name onto this test's root. For example, in("work") gives <root>/work.
    QString in(const QString& relative) const { return root_ + u'/' + relative; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        previous_ = QDir::currentPath();
    }
    void init() {
        // The root is named from the test function and the data tag, e.g.
        // "thePlaceOfTheSettingsFile-HOME unset". Data rows therefore never share files. Tests
        // without data get a trailing '-'.
        root_ = temp_.path() + u'/' + QString::fromLatin1(QTest::currentTestFunction()) + u'-' +
                QString::fromLatin1(QTest::currentDataTag());
        working_ = in(u"work"_s);
        QVERIFY(QDir().mkpath(working_));
        // settingsLocation looks in the current folder, so this makes working_ the folder it
        // inspects.
        QVERIFY(QDir::setCurrent(working_));
    }
    void cleanup() {
        // The working folder is changed before the root is removed, because the working folder
        // lies inside it.
        QDir::setCurrent(previous_);
        removeFolderTree(root_);
    }

    // What sits in the working folder under the settings file's name, and
    // the environment, decide the place.
    void thePlaceOfTheSettingsFile_data() {
        QTest::addColumn<QString>("inWorkingFolder"); // "", "file", "pipe", "dangling link"
        QTest::addColumn<QString>("xdgConfigHome");   // relative to the test's folder
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("passwordHome");
        QTest::addColumn<QString>("expected"); // relative; "work/" is the working folder
        QTest::addColumn<bool>("inConfigFolder");

        const QString xdg = u"/xdg"_s;
        const QString home = u"/home"_s;
        const QString pw = u"/pw"_s;
        const QString ini = u"/tumblemix2/tumblemix2.ini"_s;
        // Any entry under the settings file's name is taken over the configuration folder, even a
        // named pipe or a link that leads nowhere.
        QTest::newRow("file in the working folder")
            << u"file"_s << xdg << home << pw << u"work/tumblemix2.ini"_s << false;
        QTest::newRow("named pipe in the working folder")
            << u"pipe"_s << xdg << home << pw << u"work/tumblemix2.ini"_s << false;
        QTest::newRow("dangling link in the working folder")
            << u"dangling link"_s << xdg << home << pw << u"work/tumblemix2.ini"_s << false;
        // When nothing is there, the order is XDG_CONFIG_HOME, then HOME/.config, then the
        // password home's .config. Each of these sets inConfigFolder.
        QTest::newRow("none: XDG_CONFIG_HOME")
            << u""_s << xdg << home << pw << u"xdg"_s + ini << true;
        QTest::newRow("XDG_CONFIG_HOME unset")
            << u""_s << u""_s << home << pw << u"home/.config"_s + ini << true;
        // A relative value is treated like an unset one and falls through to the next home.
        QTest::newRow("relative XDG_CONFIG_HOME ignored")
            << u""_s << u"relative/config"_s << home << pw << u"home/.config"_s + ini << true;
        QTest::newRow("HOME unset")
            << u""_s << u""_s << u""_s << pw << u"pw/.config"_s + ini << true;
        QTest::newRow("relative HOME ignored")
            << u""_s << u""_s << u"relative"_s << pw << u"pw/.config"_s + ini << true;
        // With no usable home, the working folder is the last resort even though no file is there.
        QTest::newRow("no home at all")
            << u""_s << u""_s << u""_s << u""_s << u"work/tumblemix2.ini"_s << false;
        // The expected path keeps the non-UTF-8 folder name, so the name survives the round trip
        // through the codec.
        QTest::newRow("folder name that is not UTF-8")
            << u""_s << u"/"_s + Latin1Folder << home << pw << Latin1Folder + ini << true;
    }
    void thePlaceOfTheSettingsFile() {
        QFETCH(QString, inWorkingFolder);
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, home);
        QFETCH(QString, passwordHome);
        QFETCH(QString, expected);
        QFETCH(bool, inConfigFolder);

        const QByteArray entry = pathToBytes(working_ + u"/tumblemix2.ini"_s);
        if (inWorkingFolder == u"file"_s)
            writeFile(working_ + u"/tumblemix2.ini"_s, "[Winplay3]\r\n");
        else if (inWorkingFolder == u"pipe"_s)
            QCOMPARE(::mkfifo(entry.constData(), 0600), 0);
        else if (inWorkingFolder == u"dangling link"_s)
            QCOMPARE(::symlink("nowhere", entry.constData()), 0);

        // Absolute names are taken below the test's folder.
        const auto below = [this](const QString& path) {
            // Only absolute names are moved below the root. "relative/config" stays relative, so
            // the code must ignore it, and an empty value stays empty, which reads as unset.
            return path.startsWith(u'/') ? root_ + path : path;
        };
        // Fields in order: XDG_CONFIG_HOME, HOME, password home, and the fourth left empty.
        const SettingsLocation location =
            settingsLocation({below(xdgConfigHome), below(home), below(passwordHome), {}});
        QCOMPARE(location.filePath, in(expected));
        QCOMPARE(location.inConfigFolder, inConfigFolder);
    }

    // A file in the working folder that another user wrote, or could have,
    // is passed over for the configuration folder's, and the reason kept for
    // the message. Links are judged themselves and by what they lead to.
    void aFileOthersCouldHaveWrittenIsPassedOver_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("needsOtherUser");
        QTest::addColumn<int>("reason"); // -1: taken
        // Turns the enum into an int so it fits the int column. The value -1 marks rows where the
        // working-folder file is taken.
        const auto reason = [](SettingsFileDistrust distrust) { return int(distrust); };
        QTest::newRow("another user's file")
            << u"other's file"_s << true << reason(SettingsFileDistrust::OtherOwner);
        QTest::newRow("file writable by a shared group")
            << u"group-writable file"_s << true << reason(SettingsFileDistrust::OpenToOthers);
        QTest::newRow("another user's named pipe")
            << u"other's pipe"_s << true << reason(SettingsFileDistrust::OtherOwner);
        QTest::newRow("folder writable by a shared group")
            << u"group-writable folder"_s << true
            << reason(SettingsFileDistrust::FolderOpenToOthers);
        // A working folder owned by another user counts as a folder open to others, not as
        // OtherOwner.
        QTest::newRow("another user's folder")
            << u"other's folder"_s << true << reason(SettingsFileDistrust::FolderOpenToOthers);
        // A sticky folder open to all does not by itself disqualify the user's own file.
        QTest::newRow("sticky folder open to all: taken") << u"sticky folder"_s << false << -1;
        QTest::newRow("another user's link to the user's file")
            << u"other's link"_s << true << reason(SettingsFileDistrust::LinkOfOtherOwner);
        // The link's own owner decides, even when the link leads nowhere.
        QTest::newRow("another user's link that leads nowhere")
            << u"other's dangling link"_s << true << reason(SettingsFileDistrust::LinkOfOtherOwner);
        QTest::newRow("link to another user's file")
            << u"link to other's file"_s << true
            << reason(SettingsFileDistrust::TargetOfOtherOwner);
        // A group-writable target gets the same reason as a group-writable plain file.
        QTest::newRow("link to a file writable by a shared group")
            << u"link to group-writable file"_s << true
            << reason(SettingsFileDistrust::OpenToOthers);
        // Its target folder becomes 0777 without the sticky bit, and that alone passes the link
        // over.
        QTest::newRow("link into a folder open to all")
            << u"link into open folder"_s << false
            << reason(SettingsFileDistrust::TargetFolderOpenToOthers);
        QTest::newRow("the user's link to the user's file: taken") << u"own link"_s << false << -1;
    }
    void aFileOthersCouldHaveWrittenIsPassedOver() {
        QFETCH(QString, scene);
        QFETCH(bool, needsOtherUser);
        QFETCH(int, reason);
        // Only rows that give an entry to another user or group need one. The others run as the
        // current user.
        const std::optional<TestUser> other = otherUser();
        if (needsOtherUser && !other)
            QSKIP("needs root and the test users (scripts/make-test-users.sh)");
        // The zero ids are used only by rows that skipped when no other user exists.
        const uid_t otherUid = other ? other->uid : 0;
        // The other user's group stands for a group the user shares.
        const gid_t sharedGid = other ? other->gid : 0;

        const QString ini = working_ + u"/tumblemix2.ini"_s;
        const QByteArray entry = pathToBytes(ini);
        // Where links lead: a file of the user's in a private folder.
        const QString elsewhere = in(u"elsewhere"_s);
        // The target starts out trusted, in a 0755 folder with mode 0644. Only the scene's changes
        // below make it untrusted.
        QVERIFY(QDir().mkpath(elsewhere));
        QCOMPARE(::chmod(pathToBytes(elsewhere).constData(), 0755), 0);
        const QString target = elsewhere + u"/settings"_s;
        const QByteArray targetBytes = pathToBytes(target);
        writeFile(target, "[Winplay3]\r\n");
        QCOMPARE(::chmod(targetBytes.constData(), 0644), 0);

        // The scene text chooses the entry. Names with "link" make a link, dangling ones to the
        // relative name "nowhere". "pipe" makes a FIFO. Everything else is a 0644 file.
        if (scene.contains(u"link"_s)) {
            const QByteArray leadsTo = scene.contains(u"dangling"_s) ? "nowhere" : targetBytes;
            QCOMPARE(::symlink(leadsTo.constData(), entry.constData()), 0);
        } else if (scene.contains(u"pipe"_s)) {
            QCOMPARE(::mkfifo(entry.constData(), 0600), 0);
        } else {
            writeFile(ini, "[Winplay3]\r\n");
            QCOMPARE(::chmod(entry.constData(), 0644), 0);
        }
        const QByteArray folder = pathToBytes(working_);
        // Passing uid_t(-1) to chown or lchown leaves that id as it is, so each call changes only
        // the owner or only the group.
        if (scene == u"other's file"_s || scene == u"other's pipe"_s)
            QCOMPARE(::lchown(entry.constData(), otherUid, uid_t(-1)), 0);
        else if (scene == u"group-writable file"_s)
            QVERIFY(::chmod(entry.constData(), 0664) == 0 &&
                    ::chown(entry.constData(), uid_t(-1), sharedGid) == 0);
        else if (scene == u"group-writable folder"_s)
            QVERIFY(::chmod(folder.constData(), 0775) == 0 &&
                    ::chown(folder.constData(), uid_t(-1), sharedGid) == 0);
        else if (scene == u"other's folder"_s)
            QCOMPARE(::chown(folder.constData(), otherUid, uid_t(-1)), 0);
        else if (scene == u"sticky folder"_s)
            QCOMPARE(::chmod(folder.constData(), 01777), 0);
        else if (scene == u"other's link"_s || scene == u"other's dangling link"_s)
            QCOMPARE(::lchown(entry.constData(), otherUid, uid_t(-1)), 0);
        else if (scene == u"link to other's file"_s)
            QCOMPARE(::chown(targetBytes.constData(), otherUid, uid_t(-1)), 0);
        else if (scene == u"link to group-writable file"_s)
            QVERIFY(::chmod(targetBytes.constData(), 0664) == 0 &&
                    ::chown(targetBytes.constData(), uid_t(-1), sharedGid) == 0);
        else if (scene == u"link into open folder"_s)
            QCOMPARE(::chmod(pathToBytes(elsewhere).constData(), 0777), 0);

        const QString configFile = in(u"xdg/tumblemix2/tumblemix2.ini"_s);
        // An empty environment has no configuration folder at all. It shows what happens when
        // nowhere else exists.
        const SettingsLocation location = settingsLocation({in(u"xdg"_s), {}, {}, {}});
        const SettingsLocation nowhere = settingsLocation({});
        // A taken file wins whether or not a configuration folder exists, and gives no message.
        if (reason < 0) {
            QCOMPARE(location.filePath, ini);
            QVERIFY(!location.inConfigFolder);
            QVERIFY(!location.passedOver);
            QCOMPARE(nowhere.filePath, ini);
            QVERIFY(passedOverMessage(location).isEmpty());
            return;
        }
        // A passed-over file moves the settings to the configuration folder and keeps the skipped
        // name and reason.
        QCOMPARE(location.filePath, configFile);
        QVERIFY(location.inConfigFolder);
        QVERIFY(location.passedOver);
        QCOMPARE(location.passedOver->filePath, ini);
        QCOMPARE(int(location.passedOver->reason), reason);
        // Without a configuration folder the settings are kept nowhere.
        QCOMPARE(nowhere.filePath, QString());
        QVERIFY(!nowhere.inConfigFolder);
        QVERIFY(nowhere.passedOver);
    }

    void theMessageNamesTheFileAndTheReason() {
        const QString ini = working_ + u"/tumblemix2.ini"_s;
        writeFile(ini, "[Winplay3]\r\n");
        // The 0602 mode gives others write access, enough to pass the file over without a second
        // user.
        QCOMPARE(::chmod(pathToBytes(ini).constData(), 0602), 0);
        // The message is compared word for word. Its two sentences are joined by a carriage
        // return, and the second names the replacement file.
        QCOMPARE(passedOverMessage(settingsLocation({in(u"xdg"_s), {}, {}, {}})),
                 u"The settings file "_s + ini +
                     u" was passed over: other users may change it.\rThe settings are read "
                     u"from and saved to "_s +
                     in(u"xdg/tumblemix2/tumblemix2.ini"_s) + u" instead."_s);
        // Without a configuration folder, the second sentence says the session's settings will not
        // be kept.
        QCOMPARE(passedOverMessage(settingsLocation({})),
                 u"The settings file "_s + ini +
                     u" was passed over: other users may change it.\rThe settings of this "
                     u"session will not be kept."_s);
    }

    // Run as an ordinary user, a file root left in the user's working
    // folder is another user's; the user's own file there is taken, also
    // when the user's own group may write it and its folder (umask 002).
    void anOrdinaryUserPassesOverAFileOfRoot() {
        const std::optional<TestUser> user = ordinaryUser();
        if (!user)
            QSKIP("needs root and the test users (scripts/make-test-users.sh)");
        // The user's own folders, which the user can reach.
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString rootsWork = base.path() + u"/roots"_s;
        const QString ownWork = base.path() + u"/own"_s;
        for (const QString& folder : {rootsWork, ownWork})
            QVERIFY(QDir().mkpath(folder));
        writeFile(rootsWork + u"/tumblemix2.ini"_s, "[Winplay3]\r\n");
        writeFile(ownWork + u"/tumblemix2.ini"_s, "[Winplay3]\r\n");
        // The file in rootsWork is left out of this list, so it stays root's.
        for (const QString& path :
             {base.path(), rootsWork, ownWork, ownWork + u"/tumblemix2.ini"_s})
            QCOMPARE(::chown(pathToBytes(path).constData(), user->uid, user->gid), 0);
        QCOMPARE(::chmod(pathToBytes(rootsWork + u"/tumblemix2.ini"_s).constData(), 0644), 0);
        // The user's own file is writable by the user's own group, and so is its folder (0775). It
        // is still expected to be taken.
        QCOMPARE(::chmod(pathToBytes(ownWork + u"/tumblemix2.ini"_s).constData(), 0664), 0);
        QCOMPARE(::chmod(pathToBytes(ownWork).constData(), 0775), 0);

        const QString config = base.path() + u"/config"_s;
        // Result bits: 1 when root's file was not passed over for the configuration file, 2 when
        // the user's own file was not taken, and 64 when a folder change failed.
        const int result = runAsUser(*user, [&] {
            int faults = 0;
            if (!QDir::setCurrent(rootsWork))
                return 64;
            // The configuration folder does not exist yet. The path is still expected.
            const SettingsLocation roots = settingsLocation({config, {}, {}, {}});
            if (!roots.passedOver || roots.passedOver->reason != SettingsFileDistrust::OtherOwner ||
                roots.filePath != config + u"/tumblemix2/tumblemix2.ini"_s)
                faults |= 1;
            if (!QDir::setCurrent(ownWork))
                return 64;
            const SettingsLocation own = settingsLocation({config, {}, {}, {}});
            if (own.passedOver || own.filePath != ownWork + u"/tumblemix2.ini"_s)
                faults |= 2;
            return faults;
        });
        QCOMPARE(result, 0);
    }

    void theEnvironmentIsReadAsBytes() {
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QByteArray oldHome = qgetenv("HOME");
        // HOME carries an ö encoded with pathToBytes, and XDG_CONFIG_HOME a name that is not
        // UTF-8. Both must come back unchanged.
        qputenv("XDG_CONFIG_HOME", pathToBytes(in(Latin1Folder)));
        qputenv("HOME", pathToBytes(in(u"h\u00F6me"_s)));
        const ConfigEnvironment environment = configEnvironment();
        // The environment is put back before any comparison, so a failed compare cannot leave it
        // changed.
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("HOME", oldHome);
        QCOMPARE(environment.xdgConfigHome, in(Latin1Folder));
        QCOMPARE(environment.home, in(u"h\u00F6me"_s));
        // The password home is only checked to be absolute, since its value depends on the
        // account.
        QVERIFY(environment.passwordHome.startsWith(u'/'));
    }

    // The folders are made on the first write, private to the user; a
    // folder that is already there keeps its mode, and a file in the
    // working folder needs none made.
    void theConfigFolderIsMadeForTheFirstWrite() {
        const QString base = in(Latin1Folder);
        const SettingsLocation location = settingsLocation({base, {}, {}, {}});
        QVERIFY(location.inConfigFolder);
        // No file exists in the working folder, so the configuration path is chosen. Reading the
        // not-yet-made file gives nullopt.
        QVERIFY(!QFileInfo::exists(in(u"work/tumblemix2.ini"_s)));
        QVERIFY(readSettingsFileContents(location.filePath) == std::nullopt);

        // Under a 022 umask, plain folders would come out 0755. Expecting 0700 shows the folders
        // are made private on purpose.
        const mode_t oldMask = ::umask(022);
        const bool made = makeSettingsFolder(location);
        ::umask(oldMask);
        QVERIFY(made);
        SettingsFileValues values;
        values.playerPath = u"/opt/player"_s;
        QVERIFY(writeSettingsFile(location.filePath, values));
        QCOMPARE(readFile(location.filePath), settingsFileText(values));
        // Both the base folder and the tumblemix2 folder inside it must be 0700.
        for (const QString& folder : {base, base + u"/tumblemix2"_s}) {
            struct stat info {};
            QCOMPARE(::stat(pathToBytes(folder).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0700));
        }

        // A folder that already exists keeps the mode it has. A second makeSettingsFolder leaves
        // 0750 as it is.
        QVERIFY(::chmod(pathToBytes(base).constData(), 0750) == 0);
        QVERIFY(makeSettingsFolder(location));
        struct stat info {};
        QCOMPARE(::stat(pathToBytes(base).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0750));
    }

    void aFolderThatCannotBeMadeFailsTheWrite() {
        // A regular file named "blocked" stands where a parent folder is needed.
        // makeSettingsFolder fails, and the write fails as well.
        writeFile(in(u"blocked"_s), "a file where a folder should be");
        const SettingsLocation location = settingsLocation({in(u"blocked/config"_s), {}, {}, {}});
        QVERIFY(!makeSettingsFolder(location));
        QVERIFY(!writeSettingsFile(location.filePath, SettingsFileValues{}));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "tst_settingslocation.moc"
