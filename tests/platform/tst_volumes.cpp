#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tm2;

class TestVolumes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drivesAreRealFolderRoots();
    void rootOfAFolderIsItsVolume();
};

void TestVolumes::drivesAreRealFolderRoots() {
    const QStringList roots = driveRoots();
    qInfo() << "drives:" << roots;
    QVERIFY(!roots.isEmpty());
    QCOMPARE(roots.first(), QStringLiteral("/"));
    QCOMPARE(QSet<QString>(roots.begin(), roots.end()).size(), roots.size());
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
    QCOMPARE(driveRootOf(QStringLiteral("/proc/self")), QStringLiteral("/proc"));
}

QTEST_MAIN(TestVolumes)
#include "tst_volumes.moc"
