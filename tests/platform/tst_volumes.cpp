/*
 * Checks how mount records become the list of drive roots, and how a path is matched to the mount
 * that holds it. driveRootsFrom is fed made-up records, while driveRoots and driveRootOf run
 * against this machine's mounts. driveRootIn runs against a table whose mount folders exist under
 * a temporary folder. MountedDrives gets a counting reader, which shows that roots() reads the
 * table on every call and rootOf() uses a table already read, reading one only when none has been.
 */
#include "core/fs/PathCodec.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace Qt::StringLiterals;

// Lets the data table carry a list of records as a column type.
Q_DECLARE_METATYPE(QList<tm2::VolumeRecord>)

namespace {

// Bits to OR together; Usable (0) leaves every record field true. For example, NotReady |
// FileMount = 6 gives valid true, ready false and rootIsFolder false.
enum VolumeFlag { Usable = 0, Invalid = 1, NotReady = 2, FileMount = 4 };

VolumeRecord volume(const char* root, const char* type, int flags = Usable) {
    return VolumeRecord{.rootPath = QString::fromUtf8(root),
                        .fileSystemType = QByteArray(type),
                        .valid = (flags & Invalid) == 0,
                        .ready = (flags & NotReady) == 0,
                        .rootIsFolder = (flags & FileMount) == 0};
}

} // namespace

class TestVolumes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drivesFromVolumes_data();
    void drivesFromVolumes();
    void drivesAreRealFolderRoots();
    void rootOfAFolderIsItsVolume();
    void rootInATableIsTheLongestMountHoldingThePath();
    void drivesReadTheMountTableOnce();
};

void TestVolumes::drivesFromVolumes_data() {
    QTest::addColumn<QList<VolumeRecord>>("volumes");
    QTest::addColumn<QStringList>("drives");
    // The input is out of order, yet "/" still comes first and the other three follow by name.
    QTest::newRow("top first, the rest in name order")
        << QList{volume("/home", "ext4"), volume("/boot/efi", "vfat"), volume("/", "ext4"),
                 volume("/media/usb", "fuseblk")}
        << QStringList{u"/"_s, u"/boot/efi"_s, u"/home"_s, u"/media/usb"_s};
    // Only "/" and "/data" remain: the table drops records by file system type, keeping the
    // overlay root but dropping both tmpfs mounts and every pseudo type.
    QTest::newRow("pseudo file systems left out")
        << QList{volume("/proc", "proc"),
                 volume("/", "overlay"),
                 volume("/sys", "sysfs"),
                 volume("/dev", "devtmpfs"),
                 volume("/dev/shm", "tmpfs"),
                 volume("/sys/fs/cgroup", "cgroup2"),
                 volume("/dev/pts", "devpts"),
                 volume("/run/user/1000", "tmpfs"),
                 volume("/proc/sys/fs/binfmt_misc", "binfmt_misc"),
                 volume("/data", "btrfs")}
        << QStringList{u"/"_s, u"/data"_s};
    QTest::newRow("invalid or not ready left out")
        << QList{volume("/", "ext4"), volume("/mnt/cd", "iso9660", NotReady),
                 volume("/mnt/gone", "ext4", Invalid)}
        << QStringList{u"/"_s};
    QTest::newRow("single files mounted are no drives")
        << QList{volume("/", "overlay"), volume("/etc/hosts", "ext4", FileMount),
                 volume("/work", "ext4")}
        << QStringList{u"/"_s, u"/work"_s};
    // The same root appears twice with different types and is listed once.
    QTest::newRow("a root mounted over is listed once")
        << QList{volume("/mnt/share", "nfs4"), volume("/", "ext4"), volume("/mnt/share", "ext4")}
        << QStringList{u"/"_s, u"/mnt/share"_s};
    // With no "/" in the table, the roots are simply sorted.
    QTest::newRow("no top volume") << QList{volume("/srv", "xfs"), volume("/mnt", "ext4")}
                                   << QStringList{u"/mnt"_s, u"/srv"_s};
    // An empty table gives an empty list, not an error.
    QTest::newRow("nothing mounted") << QList<VolumeRecord>{} << QStringList{};
}

void TestVolumes::drivesFromVolumes() {
    QFETCH(QList<VolumeRecord>, volumes);
    QFETCH(QStringList, drives);
    QCOMPARE(driveRootsFrom(volumes), drives);
}

// This machine's drives: whatever it mounts, the rule holds.
void TestVolumes::drivesAreRealFolderRoots() {
    const QStringList roots = driveRoots();
    qInfo() << "drives:" << roots;
    QVERIFY(!roots.isEmpty());
    QCOMPARE(roots.first(), QStringLiteral("/"));
    // The set is as large as the list only when no root repeats.
    QCOMPARE(QSet<QString>(roots.begin(), roots.end()).size(), roots.size());
    // After the leading "/", the roots must already be in name order.
    QStringList rest = roots.mid(1);
    QStringList sorted = rest;
    sorted.sort();
    QCOMPARE(rest, sorted);
    for (const QString& root : roots) {
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        const QByteArray type = QStorageInfo(root).fileSystemType();
        for (const char* pseudo : {"proc", "sysfs", "tmpfs", "devtmpfs", "cgroup", "cgroup2"})
            QVERIFY2(type != pseudo, qPrintable(root + QLatin1Char(' ') + QLatin1String(type)));
    }
    QVERIFY(!roots.contains(QStringLiteral("/proc")));
    QVERIFY(!roots.contains(QStringLiteral("/sys")));
}

void TestVolumes::rootOfAFolderIsItsVolume() {
    QCOMPARE(driveRootOf(QStringLiteral("/")), QStringLiteral("/"));
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("inner")));
    const QString root = driveRootOf(temp.path() + QStringLiteral("/inner"));
    QCOMPARE(root, QStorageInfo(temp.path()).rootPath());
    QVERIFY(temp.path().startsWith(root));
    // Unlike the drive listing, the lookup of a path's root keeps pseudo mounts, so a path under
    // /proc gets /proc.
    QCOMPARE(driveRootOf(QStringLiteral("/proc/self")), QStringLiteral("/proc"));
    // A folder named in Latin-1 ("d\xE9j\xE0") lies on its parent's volume.
    const QByteArray latin = QFile::encodeName(temp.path()) + "/inner/d\xE9j\xE0";
    // The folder is made from raw bytes because its name is not UTF-8, and pathFromBytes turns
    // those bytes into the path the lookup takes.
    QCOMPARE(::mkdir(latin.constData(), 0700), 0);
    QCOMPARE(driveRootOf(pathFromBytes(latin)), root);
    QCOMPARE(::rmdir(latin.constData()), 0);
}

void TestVolumes::rootInATableIsTheLongestMountHoldingThePath() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The canonical path is used because the lookup resolves links, so table entries must be spelt
    // as resolved paths to match.
    const QString top = QFileInfo(temp.path()).canonicalFilePath();
    for (const char* folder : {"mnt/a", "mnt/ab/c", "mnt/a/deep"})
        QVERIFY(QDir(top).mkpath(QString::fromLatin1(folder)));
    QVERIFY(QFile::link(top + u"/mnt/a/deep"_s, top + u"/link"_s));
    // "/mnt" comes last, so the result has to be the longest matching mount, not the first match
    // in the table.
    const QList<MountPoint> table = {{u"/"_s, "ext4"},
                                     {top + u"/mnt/a"_s, "ext4"},
                                     {top + u"/mnt/a/deep"_s, "vfat"},
                                     {top + u"/mnt"_s, "nfs4"}};
    QCOMPARE(driveRootIn(table, top + u"/mnt/a"_s), top + u"/mnt/a"_s);
    QCOMPARE(driveRootIn(table, top + u"/mnt/a/deep"_s), top + u"/mnt/a/deep"_s);
    // "/mnt/ab" begins like "/mnt/a" but lies beside it.
    QCOMPARE(driveRootIn(table, top + u"/mnt/ab/c"_s), top + u"/mnt"_s);
    QCOMPARE(driveRootIn(table, top), u"/"_s);
    // A link is followed to the folder it names.
    QCOMPARE(driveRootIn(table, top + u"/link"_s), top + u"/mnt/a/deep"_s);
    // A path that does not exist gets an empty string.
    QCOMPARE(driveRootIn(table, top + u"/missing"_s), QString());
    // A table with no mount holding the path also gives an empty string.
    QCOMPARE(driveRootIn({{top + u"/mnt"_s, "nfs4"}}, top), QString());
}

// Listing the drives reads the mount table once; where folders lie is then
// answered from that table.
void TestVolumes::drivesReadTheMountTableOnce() {
    // Counts the calls the drives object makes to its reader.
    int reads = 0;
    const MountedDrives drives([&reads] {
        ++reads;
        return QList<MountPoint>{{u"/"_s, "ext4"}, {u"/proc"_s, "proc"}};
    });
    // The proc mount is left out of the roots, yet rootOf still answers /proc from the same table.
    QCOMPARE(drives.roots(), QStringList{u"/"_s});
    QCOMPARE(drives.rootOf(u"/proc/self"_s), u"/proc"_s);
    QCOMPARE(drives.rootOf(QDir::tempPath()), u"/"_s);
    QCOMPARE(reads, 1);
    // A drive box filled later lists the drives as they are then.
    QCOMPARE(drives.roots(), QStringList{u"/"_s});
    QCOMPARE(reads, 2);

    // Asked where a folder lies before any listing, it reads the table then.
    int lateReads = 0;
    const MountedDrives late([&lateReads] {
        ++lateReads;
        return QList<MountPoint>{{u"/"_s, "ext4"}};
    });
    QCOMPARE(late.rootOf(u"/"_s), u"/"_s);
    QCOMPARE(late.rootOf(QDir::tempPath()), u"/"_s);
    QCOMPARE(lateReads, 1);
}

QTEST_MAIN(TestVolumes)
#include "tst_volumes.moc"
