/*
 * Tests the folder tree and the file list against real folders made in a fresh temporary folder
 * for each test, removed again in cleanup. The tree is checked for listing "/" and each ancestor,
 * then the current folder's subfolders in case-blind order, for refusing paths it cannot read
 * without changing, for opening entries by double click and Enter, for reading through a LongWork
 * runner, and for showing folder pictures without image plugins. The file list is checked for
 * filtering by name patterns or the executable bit, for keeping the bytes of names that are not
 * UTF-8, and for taking a long list in parts.
 */
#include "core/LongWork.h"
#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/TestUsers.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;

namespace {

// QVERIFY returns from this helper only; the calling test goes on after a failed open, though it
// is marked failed.
void makeFile(const QString& path,
              QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// "/", then each folder from the top down to `folder`.
QStringList ancestorsDownTo(const QString& folder) {
    QStringList chain{QStringLiteral("/")};
    QString walked;
    for (const QString& name : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + name;
        chain.append(walked);
    }
    return chain;
}

// Relies on entryPaths listing entries in the order QTreeWidgetItemIterator walks the tree, so the
// row-th step is the item; a path not listed gives null.
QTreeWidgetItem* entryFor(FolderTree& tree, const QString& folder) {
    const QStringList entries = tree.entryPaths();
    const qsizetype row = entries.indexOf(folder);
    if (row < 0)
        return nullptr;
    QTreeWidgetItemIterator it(&tree);
    for (qsizetype i = 0; i < row; ++i)
        ++it;
    return *it;
}

} // namespace

class TestFolderLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { removeFolderTree(root_); }
    void treeShowsAncestorsThenSortedSubfolders();
    void treeAtRootHasNoDoubleSlash();
    void treeShowsFolderPicturesWithoutImagePlugins();
    void treeRefusesFoldersItCannotRead_data();
    void treeRefusesFoldersItCannotRead();
    void treeOpensEntriesByDoubleClickAndEnter();
    void fileListFilters_data();
    void fileListFilters();
    void namesThatAreNotUtf8KeepTheirBytes();
    void treeReadsFoldersThroughItsRunner();
    void fileListTakesALongListInParts();

private:
    // Each test gets a new folder from init, and cleanup removes the tree under root_.
    std::unique_ptr<QTemporaryDir> temp_; // a fresh folder for every test
    QString root_;
};

void TestFolderLists::init() {
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    // cleanPath gives root_ the form without a trailing slash, which is how tree.path() reports
    // folders.
    root_ = QDir::cleanPath(temp_->path());
}

void TestFolderLists::treeShowsAncestorsThenSortedSubfolders() {
    // ".hidden" and the file "afile" are made so the expected list proves both are left out.
    for (const char* name : {"beta", "Alpha", "gamma", ".hidden", "B2", "a1"})
        QVERIFY(QDir(root_).mkdir(QString::fromLatin1(name)));
    makeFile(root_ + QStringLiteral("/afile"));

    FolderTree tree;
    QSignalSpy changes(&tree, &FolderTree::pathChanged);
    QVERIFY(tree.setPath(root_ + QStringLiteral("/"))); // a trailing "/" is dropped
    QCOMPARE(tree.path(), root_);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), root_);

    QStringList expected = ancestorsDownTo(root_);
    // Sorting ignores letter case: a1, Alpha, B2, beta, gamma.
    for (const char* name : {"a1", "Alpha", "B2", "beta", "gamma"})
        expected.append(root_ + QLatin1Char('/') + QString::fromLatin1(name));
    QCOMPARE(tree.entryPaths(), expected);
    QCOMPARE(tree.currentItem(), entryFor(tree, root_));

    // Subfolders sit one step further in than the current folder.
    QTreeWidgetItem* current = entryFor(tree, root_);
    QCOMPARE(current->childCount(), 5);
    QCOMPARE(current->child(0)->text(0), QStringLiteral("a1"));

    // Setting the same folder again lists it anew but changes nothing.
    QVERIFY(QDir(root_).mkdir(QStringLiteral("delta")));
    // The same path again emits no pathChanged, yet the new "delta" shows, so the folder was read
    // anew.
    QVERIFY(tree.setPath(root_));
    QCOMPARE(changes.count(), 1);
    QVERIFY(tree.entryPaths().contains(root_ + QStringLiteral("/delta")));
}

void TestFolderLists::treeAtRootHasNoDoubleSlash() {
    FolderTree tree;
    QVERIFY(tree.setPath(QStringLiteral("/")));
    QCOMPARE(tree.path(), QStringLiteral("/"));
    const QStringList entries = tree.entryPaths();
    QCOMPARE(entries.first(), QStringLiteral("/"));
    for (const QString& entry : entries)
        QVERIFY2(!entry.contains(QStringLiteral("//")), qPrintable(entry));
    // Children of "/" are built as "/usr", not "//usr".
    QVERIFY(entries.contains(QStringLiteral("/usr")));
}

// Entries show Qt's open and closed folder pictures, which are PNG files
// read without loading the image plugins (which a reader guessing the
// format loads, all of them, on the first picture).
void TestFolderLists::treeShowsFolderPicturesWithoutImagePlugins() {
    QVERIFY(QDir(root_).mkdir(QStringLiteral("sub")));
    FolderTree tree;
    QVERIFY(tree.setPath(root_));
    const QImage open = entryFor(tree, root_)->icon(0).pixmap(16, 16).toImage();
    const QImage closed =
        entryFor(tree, root_ + QStringLiteral("/sub"))->icon(0).pixmap(16, 16).toImage();
    QCOMPARE(open.size(), QSize(16, 16));
    QCOMPARE(closed.size(), QSize(16, 16));
    QVERIFY(open != closed);

    // /proc/self/maps lists every file mapped into this process, so a loaded plugin library under
    // an imageformats folder would show there.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("/imageformats/"), "an image plugin was loaded");
}

void TestFolderLists::treeRefusesFoldersItCannotRead_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("a file") << QStringLiteral("plain");
    QTest::newRow("empty path") << QString();
    QTest::newRow("no permission") << QStringLiteral("locked");
}

// The superuser reads every folder, so the tree's file accesses are an
// ordinary user's (as root, through this thread's file user; the tree is
// never shown):
// 1 when the tree did not take the fixture, 2 when it took the target,
// 3 when it changed.
void TestFolderLists::treeRefusesFoldersItCannotRead() {
    QFETCH(QString, target);
    makeFile(root_ + QStringLiteral("/plain"));
    QVERIFY(QDir(root_).mkdir(QStringLiteral("locked")));
    // "locked" has no permission bits at all, so an ordinary user cannot list it.
    QVERIFY(QFile::setPermissions(root_ + QStringLiteral("/locked"), QFile::Permissions()));

    // The empty target stays empty instead of becoming root_ plus "/".
    const QString path = target.isEmpty() ? target : root_ + QLatin1Char('/') + target;
    // The block's result is 0 when the tree refused the target and kept its path, entries and
    // signals; an empty result means the test users are absent.
    const std::optional<int> result = runWithoutRootInProcess(root_, [&] {
        FolderTree tree;
        if (!tree.setPath(root_))
            return 1;
        const QStringList before = tree.entryPaths();
        QSignalSpy changes(&tree, &FolderTree::pathChanged);
        if (tree.setPath(path))
            return 2;
        return tree.path() == root_ && tree.entryPaths() == before && changes.count() == 0 ? 0 : 3;
    });

    // Permissions go back before any skip or compare can return, so cleanup can still remove
    // "locked".
    QFile::setPermissions(root_ + QStringLiteral("/locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!result)
        QSKIP("needs the test users of scripts/make-test-users.sh");
    QCOMPARE(*result, 0);
}

void TestFolderLists::treeOpensEntriesByDoubleClickAndEnter() {
    QVERIFY(QDir(root_).mkpath(QStringLiteral("music/rock")));
    FolderTree tree;
    tree.resize(300, 400);
    QVERIFY(tree.setPath(root_));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy changes(&tree, &FolderTree::pathChanged);

    const QString music = root_ + QStringLiteral("/music");
    QTreeWidgetItem* item = entryFor(tree, music);
    QVERIFY(item);
    const QPoint at = tree.visualItemRect(item).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    // One click only selects, so the path stays and no signal fires yet.
    QCOMPARE(tree.path(), root_); // one click only selects
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(tree.path(), music);
    QCOMPARE(changes.count(), 1);
    QVERIFY(tree.entryPaths().contains(music + QStringLiteral("/rock")));

    // Enter on an ancestor goes back up.
    tree.setCurrentItem(entryFor(tree, root_));
    QTest::keyClick(&tree, Qt::Key_Return);
    QCOMPARE(tree.path(), root_);
    QCOMPARE(changes.count(), 2);
}

void TestFolderLists::fileListFilters_data() {
    QTest::addColumn<bool>("executables");
    QTest::addColumn<QStringList>("expected");
    // Patterns match in any letter case; notes.txt, the hidden .hidden.mp3 and the folder
    // folder.mp3 are left out.
    QTest::newRow("*.mp3;*.m3u, any letter case")
        << false
        << QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.M3U"), QStringLiteral("run.mp3"),
                       QStringLiteral("X.MP3")};
    // Only executable regular files count, whatever their names; .hiddenplayer is left out for its
    // leading dot.
    QTest::newRow("executable regular files")
        << true << QStringList{QStringLiteral("Player"), QStringLiteral("run.mp3")};
}

void TestFolderLists::fileListFilters() {
    QFETCH(bool, executables);
    QFETCH(QStringList, expected);
    const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char* name : {"X.MP3", "a.mp3", "b.M3U", "notes.txt", ".hidden.mp3"})
        makeFile(root_ + QLatin1Char('/') + QString::fromLatin1(name));
    makeFile(root_ + QStringLiteral("/run.mp3"), runnable);
    makeFile(root_ + QStringLiteral("/Player"), runnable);
    makeFile(root_ + QStringLiteral("/.hiddenplayer"), runnable);
    QVERIFY(QDir(root_).mkdir(QStringLiteral("folder.mp3"))); // folders are no files

    FileList list(executables ? FileFilter::executables()
                              : FileFilter::namePatterns(QStringLiteral("*.mp3;*.m3u")),
                  nullptr);
    list.setFolder(root_);
    QCOMPARE(list.fileNames(), expected);
    QCOMPARE(list.count(), expected.size());
    QCOMPARE(list.item(0)->text(), expected.first());
}

// A folder and files named in Latin-1 ("d\xE9j\xE0", "caf\xE9.mp3") are
// listed, and the names the lists give lead back to them.
void TestFolderLists::namesThatAreNotUtf8KeepTheirBytes() {
    const QByteArray root = QFile::encodeName(root_);
    const QByteArray folderBytes = root + "/d\xE9j\xE0";
    // The POSIX call takes the bytes unchanged, since the name is not valid UTF-8.
    QVERIFY(::mkdir(folderBytes.constData(), 0700) == 0);
    for (const QByteArray& name : {QByteArray("/caf\xE9.mp3"), QByteArray("/\xFF.M3U")}) {
        QFile file;
        QVERIFY(openPathFile(file, pathFromBytes(folderBytes + name), QIODevice::WriteOnly));
        QCOMPARE(file.write("x"), 1);
    }
    const QString folder = pathFromBytes(folderBytes);

    FolderTree tree;
    QVERIFY(tree.setPath(root_));
    QVERIFY2(tree.entryPaths().contains(folder), qPrintable(tree.entryPaths().join(u'|')));
    QCOMPARE(entryFor(tree, folder)->text(0), pathFromBytes("d\xE9j\xE0"));
    QVERIFY(tree.setPath(folder));
    // The tree's path must turn back into exactly the bytes the folder was made with.
    QCOMPARE(pathToBytes(tree.path()), folderBytes);

    FileList list(FileFilter::namePatterns(QStringLiteral("*.mp3;*.m3u")), nullptr);
    list.setFolder(tree.path());
    QCOMPARE(list.fileNames().size(), 2);
    for (const QString& name : list.fileNames()) {
        const QByteArray path = pathToBytes(list.folder() + u'/' + name);
        // Each listed name, joined to the folder and turned back into bytes, must name a file that
        // exists.
        QVERIFY2(::access(path.constData(), F_OK) == 0, path.constData());
    }
}

// The tree's reads go through the runner its window gives it, which runs
// them on a thread of its own; what the tree shows is the same.
void TestFolderLists::treeReadsFoldersThroughItsRunner() {
    for (const char* name : {"beta", "Alpha"})
        QVERIFY(QDir(root_).mkdir(QString::fromLatin1(name)));
    class OtherThread : public LongWork {
    public:
        // The work runs on a new thread that is joined before run returns, so the references it
        // captures stay valid and setPath sees its result at once.
        void run(const std::function<void()>& work) override {
            std::thread([&] {
                workThreads.append(std::this_thread::get_id());
                work();
            }).join();
        }
        QList<std::thread::id> workThreads;
    } runner;
    FolderTree tree;
    tree.setLongWork(&runner);
    QVERIFY(tree.setPath(root_));
    // One setPath makes exactly one run call, and off the test's own thread.
    QCOMPARE(runner.workThreads.size(), 1);
    QVERIFY(runner.workThreads.first() != std::this_thread::get_id());
    QStringList expected = ancestorsDownTo(root_);
    expected << root_ + QStringLiteral("/Alpha") << root_ + QStringLiteral("/beta");
    QCOMPARE(tree.entryPaths(), expected);
}

// A file list of many names takes them in parts, a call between parts,
// and shows every name in its order.
void TestFolderLists::fileListTakesALongListInParts() {
    QStringList names;
    // Names are padded to five digits so their string order equals their number order, which the
    // comparisons rely on.
    for (int i = 0; i < 10000; ++i)
        names.append(QStringLiteral("song%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    FileList list;
    int betweenParts = 0;
    list.showFiles(root_, names, [&] { ++betweenParts; });
    // Ten thousand names must give exactly three calls between parts.
    QCOMPARE(betweenParts, 3);
    QCOMPARE(list.count(), 10000);
    QCOMPARE(list.item(0)->text(), QStringLiteral("song00000.mp3"));
    QCOMPARE(list.item(4096)->text(), QStringLiteral("song04096.mp3"));
    QCOMPARE(list.item(9999)->text(), QStringLiteral("song09999.mp3"));
    QCOMPARE(list.fileNames(), names);
}

QTEST_MAIN(TestFolderLists)
#include "tst_folderlists.moc"
