/*
 * Tests the private-folder helpers. checkPrivateFolder reports on a path. makePrivateFolder gives
 * the same verdict for an entry that already exists and leaves it unchanged, and makes a missing
 * folder and its missing parents with mode 0700. Entries are inspected with lstat, so a link is
 * judged as itself. userRuntimeFolder is driven through XDG_RUNTIME_DIR. A root-only case runs as
 * a test user in a sticky shared folder and checks that folders and links owned by another user
 * are refused.
 */
#include "core/fs/PathCodec.h"
#include "core/fs/PrivateFolder.h"
#include "support/TestUsers.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;

Q_DECLARE_METATYPE(tm2::PrivateFolderCheck)

namespace {

// Uses lstat, so a link reports its own mode rather than its target's. Returns 0 for a missing
// entry. The mask keeps the sticky bit, so the 1777 row can be compared, and drops the file-type
// bits.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(pathToBytes(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// The folder is made 0700 and then set with chmod, so the final mode does not depend on the umask.
// For example, 0703 keeps the others' write bit, which a umask of 022 would strip.
void makeFolder(const QString& path, mode_t mode) {
    QVERIFY(::mkdir(pathToBytes(path).constData(), 0700) == 0);
    QVERIFY(::chmod(pathToBytes(path).constData(), mode) == 0);
}

} // namespace

class TestPrivateFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only owner-only modes pass: 0700 and 0500 are Ok. Any group or other bit (0710, 0703, or the
    // sticky 1777) gives OpenToOthers. A link or a plain file is NotAFolder even when the link
    // leads to a private folder.
    void existingEntriesAreCheckedNeverChanged_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PrivateFolderCheck>("expected");
        QTest::newRow("own 0700 folder") << "0700" << PrivateFolderCheck::Ok;
        QTest::newRow("own 0500 folder") << "0500" << PrivateFolderCheck::Ok;
        QTest::newRow("group may enter") << "0710" << PrivateFolderCheck::OpenToOthers;
        QTest::newRow("others may write") << "0703" << PrivateFolderCheck::OpenToOthers;
        QTest::newRow("world-writable sticky") << "1777" << PrivateFolderCheck::OpenToOthers;
        QTest::newRow("link to a private folder") << "link" << PrivateFolderCheck::NotAFolder;
        QTest::newRow("plain file") << "file" << PrivateFolderCheck::NotAFolder;
    }
    void existingEntriesAreCheckedNeverChanged() {
        QFETCH(QString, kind);
        QFETCH(PrivateFolderCheck, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("private"));
        mode_t modeBefore = 0;
        if (kind == QLatin1String("link")) {
            const QString target = dir.filePath(QStringLiteral("target"));
            makeFolder(target, 0700);
            // The link text is relative, so it resolves to "target" beside the link.
            QVERIFY(::symlink("target", pathToBytes(path).constData()) == 0);
            modeBefore = modeOf(path);
        } else if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            modeBefore = modeOf(path);
        } else {
            // Reads the row as octal. For example, "0710" becomes 0710 (456 decimal), which is the
            // mode the folder is made with.
            modeBefore = kind.toUInt(nullptr, 8);
            makeFolder(path, modeBefore);
        }
        QCOMPARE(checkPrivateFolder(path), expected);
        // Both calls must agree, and the mode must match what was there before. So
        // makePrivateFolder reports on an existing entry and never changes its mode.
        QCOMPARE(makePrivateFolder(path), expected);
        QCOMPARE(modeOf(path), modeBefore);
    }

    void aMissingFolderIsMadePrivateWithItsParents() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString parent = dir.filePath(QStringLiteral("cache"));
        const QString path = parent + QStringLiteral("/tumblemix2");
        QCOMPARE(checkPrivateFolder(path), PrivateFolderCheck::Missing);
        // With the umask at 0, a final mode of 0700 shows the code itself asks for 0700 instead of
        // relying on a mask.
        const mode_t oldMask = ::umask(0);
        const PrivateFolderCheck made = makePrivateFolder(path);
        ::umask(oldMask);
        QCOMPARE(made, PrivateFolderCheck::Ok);
        QCOMPARE(modeOf(path), mode_t{0700});
        // The missing parent "cache" is made private too, not just the last folder.
        QCOMPARE(modeOf(parent), mode_t{0700});
    }

    void aFolderWhoseNameIsNotUtf8IsMade() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The name is built from raw bytes that are not valid UTF-8. The lstat on those same bytes
        // confirms the folder exists under exactly them.
        const QString path = pathFromBytes(QFile::encodeName(dir.path()) + "/caf\xe9");
        QCOMPARE(makePrivateFolder(path), PrivateFolderCheck::Ok);
        struct stat info {};
        QCOMPARE(::lstat((QFile::encodeName(dir.path()) + "/caf\xe9").constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
    }

    void theRuntimeFolderCountsOnlyWhenPrivateAndAbsolute() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString good = dir.filePath(QStringLiteral("run"));
        const QString open = dir.filePath(QStringLiteral("open"));
        makeFolder(good, 0700);
        makeFolder(open, 0755);
        // qgetenv returns a null array when the variable is unset, so the restore below only sets
        // it back if it existed.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", pathToBytes(good));
        QCOMPARE(userRuntimeFolder(), std::optional<QString>(good));
        qputenv("XDG_RUNTIME_DIR", pathToBytes(open));
        // An absolute folder that others can read and enter (0755) is refused. Later, a relative
        // value and an unset variable give nullopt too.
        QCOMPARE(userRuntimeFolder(), std::nullopt);
        qputenv("XDG_RUNTIME_DIR", "relative/run");
        QCOMPARE(userRuntimeFolder(), std::nullopt);
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(userRuntimeFolder(), std::nullopt);
        if (!saved.isNull())
            qputenv("XDG_RUNTIME_DIR", saved);
    }

    // In a shared sticky folder such as /tmp another user gets there first:
    // their folder, and their link to a folder of the victim's, are refused.
    void whatAnotherUserPlantedIsRefused() {
        const std::optional<TestUser> victim = ordinaryUser();
        const std::optional<TestUser> attacker = otherUser();
        // Both test users are needed: one to run as, the other to own the planted entries.
        if (!victim || !attacker)
            QSKIP("needs root and the test users of scripts/make-test-users.sh");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray shared = QFile::encodeName(dir.path());
        // 01777 makes the temporary folder shared and sticky.
        QVERIFY(::chmod(shared.constData(), 01777) == 0);
        const QByteArray planted = shared + "/planted";
        const QByteArray link = shared + "/link";
        const QByteArray victims = shared + "/victims";
        QVERIFY(::mkdir(planted.constData(), 0700) == 0);
        QVERIFY(::chown(planted.constData(), attacker->uid, attacker->gid) == 0);
        QVERIFY(::mkdir(victims.constData(), 0700) == 0);
        QVERIFY(::chown(victims.constData(), victim->uid, victim->gid) == 0);
        // The link belongs to the other user but leads to the running user's own private folder.
        QVERIFY(::symlink(victims.constData(), link.constData()) == 0);
        QVERIFY(::lchown(link.constData(), attacker->uid, attacker->gid) == 0);

        // runAsUser hands back the lambda's value. Each failed check returns its own code, so the
        // final compare shows which one broke.
        const int result = runAsUser(*victim, [&] {
            if (makePrivateFolder(pathFromBytes(planted)) != PrivateFolderCheck::OtherOwner)
                return 1;
            if (makePrivateFolder(pathFromBytes(link)) != PrivateFolderCheck::NotAFolder)
                return 2;
            // The user's own folder, reached by its real name, still passes.
            if (makePrivateFolder(pathFromBytes(victims)) != PrivateFolderCheck::Ok)
                return 3;
            return 0;
        });
        QCOMPARE(result, 0);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
