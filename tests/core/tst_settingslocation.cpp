#include "core/PathCodec.h"
#include "core/SettingsFile.h"
#include "core/SettingsLocation.h"
#include "support/Fixtures.h"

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
    QTemporaryDir temp_;
    QString root_;    // made anew for every test
    QString working_; // the working folder during each test
    QString previous_;

    QString in(const QString& relative) const { return root_ + u'/' + relative; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        previous_ = QDir::currentPath();
    }
    void init() {
        root_ = temp_.path() + u'/' + QString::fromLatin1(QTest::currentTestFunction()) + u'-' +
                QString::fromLatin1(QTest::currentDataTag());
        working_ = in(u"work"_s);
        QVERIFY(QDir().mkpath(working_));
        QVERIFY(QDir::setCurrent(working_));
    }
    void cleanup() {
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
        QTest::newRow("file in the working folder")
            << u"file"_s << xdg << home << pw << u"work/tumblemix2.ini"_s << false;
        QTest::newRow("named pipe in the working folder")
            << u"pipe"_s << xdg << home << pw << u"work/tumblemix2.ini"_s << false;
        QTest::newRow("dangling link in the working folder")
            << u"dangling link"_s << xdg << home << pw << u"work/tumblemix2.ini"_s << false;
        QTest::newRow("none: XDG_CONFIG_HOME")
            << u""_s << xdg << home << pw << u"xdg"_s + ini << true;
        QTest::newRow("XDG_CONFIG_HOME unset")
            << u""_s << u""_s << home << pw << u"home/.config"_s + ini << true;
        QTest::newRow("relative XDG_CONFIG_HOME ignored")
            << u""_s << u"relative/config"_s << home << pw << u"home/.config"_s + ini << true;
        QTest::newRow("HOME unset")
            << u""_s << u""_s << u""_s << pw << u"pw/.config"_s + ini << true;
        QTest::newRow("relative HOME ignored")
            << u""_s << u""_s << u"relative"_s << pw << u"pw/.config"_s + ini << true;
        QTest::newRow("no home at all")
            << u""_s << u""_s << u""_s << u""_s << u"work/tumblemix2.ini"_s << false;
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
            return path.startsWith(u'/') ? root_ + path : path;
        };
        const SettingsLocation location =
            settingsLocation({below(xdgConfigHome), below(home), below(passwordHome)});
        QCOMPARE(location.filePath, in(expected));
        QCOMPARE(location.inConfigFolder, inConfigFolder);
    }

    void theEnvironmentIsReadAsBytes() {
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("XDG_CONFIG_HOME", pathToBytes(in(Latin1Folder)));
        qputenv("HOME", pathToBytes(in(u"h\u00F6me"_s)));
        const ConfigEnvironment environment = configEnvironment();
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("HOME", oldHome);
        QCOMPARE(environment.xdgConfigHome, in(Latin1Folder));
        QCOMPARE(environment.home, in(u"h\u00F6me"_s));
        QVERIFY(environment.passwordHome.startsWith(u'/'));
    }

    // The folders are made on the first write, private to the user; a
    // folder that is already there keeps its mode, and a file in the
    // working folder needs none made.
    void theConfigFolderIsMadeForTheFirstWrite() {
        const QString base = in(Latin1Folder);
        const SettingsLocation location = settingsLocation({base, {}, {}});
        QVERIFY(location.inConfigFolder);
        QVERIFY(!QFileInfo::exists(in(u"work/tumblemix2.ini"_s)));
        QVERIFY(readSettingsFileContents(location.filePath) == std::nullopt);

        const mode_t oldMask = ::umask(022);
        const bool made = makeSettingsFolder(location);
        ::umask(oldMask);
        QVERIFY(made);
        SettingsFileValues values;
        values.playerPath = u"/opt/player"_s;
        QVERIFY(writeSettingsFile(location.filePath, values));
        QCOMPARE(readFile(location.filePath), settingsFileText(values));
        for (const QString& folder : {base, base + u"/tumblemix2"_s}) {
            struct stat info {};
            QCOMPARE(::stat(pathToBytes(folder).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0700));
        }

        QVERIFY(::chmod(pathToBytes(base).constData(), 0750) == 0);
        QVERIFY(makeSettingsFolder(location));
        struct stat info {};
        QCOMPARE(::stat(pathToBytes(base).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0750));
    }

    void aFolderThatCannotBeMadeFailsTheWrite() {
        writeFile(in(u"blocked"_s), "a file where a folder should be");
        const SettingsLocation location = settingsLocation({in(u"blocked/config"_s), {}, {}});
        QVERIFY(!makeSettingsFolder(location));
        QVERIFY(!writeSettingsFile(location.filePath, SettingsFileValues{}));
    }
};

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "tst_settingslocation.moc"
