/*
 * Tests reading and storing the extras settings file that sits beside the main settings file, in a
 * folder whose name is not valid UTF-8. The init slot removes the file before each test, so every
 * test starts without one. Each test writes text with writeFile, calls readExtrasFile or
 * storeExtrasFile, and checks readModernTags and the bytes on disk. The row that hands the file to
 * another owner needs the test users and is skipped without them.
 */
#include "core/fs/PathCodec.h"
#include "core/settings/ExtrasFile.h"
#include "support/Fixtures.h"
#include "support/TestUsers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Uses lstat, so a link counts as existing even when it leads nowhere.
bool exists(const QString& path) {
    struct stat info {};
    return ::lstat(pathToBytes(path).constData(), &info) == 0;
}

// "(missing)" keeps an absent file apart from an empty one when contents are compared.
QByteArray contents(const QString& path) {
    return exists(path) ? readFile(path) : QByteArray("(missing)");
}

constexpr char onText[] = "[General]\nReadId3v2TagsAndExactPlayTimes=true\n";
constexpr char offText[] = "[General]\nReadId3v2TagsAndExactPlayTimes=false\n";

} // namespace

class TestExtrasFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    // A folder whose name is not UTF-8, as only the path codec keeps it.
    QString folder;
    QString file;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        folder = pathFromBytes(pathToBytes(dir.path()) + "/conf\xE9\xFF");
        QCOMPARE(::mkdir(pathToBytes(folder).constData(), 0700), 0);
        // The extras path is derived from the settings file path: tumblemix2.ini becomes
        // tumblemix2-extras.ini in the same folder, as the next test checks.
        file = extrasFilePath(folder + u"/tumblemix2.ini"_s);
    }
    void init() { ::unlink(pathToBytes(file).constData()); }
    void cleanupTestCase() { removeFolderTree(folder); }

    void liesBesideTheSettingsFile() {
        QCOMPARE(pathToBytes(file),
                 pathToBytes(dir.path()) + "/conf\xE9\xFF/tumblemix2-extras.ini");
        // An empty settings path gives an empty extras path.
        QCOMPARE(extrasFilePath(QString()), QString());
    }

    void readsTheOption_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << QByteArray(onText) << true;
        QTest::newRow("off") << QByteArray(offText) << false;
        QTest::newRow("on, CR LF, no section")
            << "ReadId3v2TagsAndExactPlayTimes = 1\r\n"_ba << true;
        QTest::newRow("in another section")
            << "[Other]\nReadId3v2TagsAndExactPlayTimes=true\n"_ba << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The option is on only for the spellings the rows show; "FALSE" reads as off.
        QTest::newRow("FALSE") << "ReadId3v2TagsAndExactPlayTimes=FALSE"_ba << false;
    }
    void readsTheOption() {
        QFETCH(QByteArray, text);
        QFETCH(bool, on);
        writeFile(file, text);
        QCOMPARE(readExtrasFile(file).readModernTags, on);
    }

    void missingOrNotAFileGivesTheDefault() {
        QCOMPARE(readExtrasFile(file).readModernTags, false);
        // Init has removed the file, so the pipe takes the file's own name.
        QCOMPARE(::mkfifo(pathToBytes(file).constData(), 0600), 0);
        // A named pipe would hang a blocking read; it is passed over.
        QCOMPARE(readExtrasFile(file).readModernTags, false);
        // Removing the pipe keeps later tests from meeting it.
        QCOMPARE(::unlink(pathToBytes(file).constData()), 0);
    }

    void storesWhatItReadsBack() {
        // The default makes no new file.
        QVERIFY(storeExtrasFile(file, {false}));
        QVERIFY(!exists(file));
        QVERIFY(storeExtrasFile(file, {true}));
        QCOMPARE(contents(file), QByteArray(onText));
        QCOMPARE(readExtrasFile(file).readModernTags, true);
        // Once there, the file follows the option back to off.
        QVERIFY(storeExtrasFile(file, {false}));
        QCOMPARE(contents(file), QByteArray(offText));
        QCOMPARE(readExtrasFile(file).readModernTags, false);
    }

    void aFailedWriteKeepsTheEarlierFile() {
        writeFile(file, onText);
        {
            // The limit lasts only until the end of the block, so the contents check below runs
            // without it. While the limit holds, the store is expected to fail.
            const FileSizeLimit limit(8);
            QVERIFY(!storeExtrasFile(file, {false}));
        }
        // After the failed store, the earlier "on" text is still there, whole and unchanged.
        QCOMPARE(contents(file), QByteArray(onText));
    }

    void aFileOthersCouldHaveWrittenIsPassedOver_data() {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        QTest::newRow("another user's") << true << 0644;
        QTest::newRow("writable by all") << false << 0666;
    }
    void aFileOthersCouldHaveWrittenIsPassedOver() {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        const std::optional<TestUser> other = otherUser();
        // The mode-only row runs for any user. The other-owner row needs root and the test users.
        if (otherOwner && !other)
            QSKIP("needs root and the test users (scripts/make-test-users.sh)");
        writeFile(file, onText);
        const QByteArray name = pathToBytes(file);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        if (otherOwner)
            QCOMPARE(::chown(name.constData(), other->uid, other->gid), 0);
        // A file that another user owns, or that anyone may write, reads as the default off even
        // though it says on.
        QCOMPARE(readExtrasFile(file).readModernTags, false);
        // Neither obeyed nor overwritten.
        QVERIFY(!storeExtrasFile(file, {false}));
        QCOMPARE(contents(file), QByteArray(onText));
    }
};

QTEST_GUILESS_MAIN(TestExtrasFile)
#include "tst_extrasfile.moc"
