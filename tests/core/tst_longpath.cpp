// Paths longer than one system call takes, opened and looked up through the
// folders on their way, with the meaning the system gives a path it takes
// whole.

#include "core/fs/LongPath.h"
#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "support/Fixtures.h"
#include "support/TestUsers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Opens `path` for reading and gives what it holds, or the errno of the
// failed open as text.
QByteArray contentsOrError(const QString& path, int flags = 0) {
    const UniqueFd fd(openPath(path, O_RDONLY | flags));
    if (!fd.isOpen())
        return "errno " + QByteArray::number(errno);
    QByteArray buffer(64, '\0');
    const ssize_t got = ::read(fd.get(), buffer.data(), size_t(buffer.size()));
    buffer.truncate(got < 0 ? 0 : qsizetype(got));
    return buffer;
}

// Sets the mode of every folder from `top` down to `folder`.
void setFolderModes(const QString& top, const QString& folder, mode_t mode) {
    const QByteArray path = pathToBytes(folder);
    for (qsizetype end = pathToBytes(top).size();;) {
        const QByteArray part = path.left(end);
        const PathAt at(AT_FDCWD, part.constData());
        QVERIFY(at.isValid() && ::fchmodat(at.folder(), at.name(), mode, 0) == 0);
        if (end == path.size())
            return;
        end = path.indexOf('/', end + 1);
        if (end < 0)
            end = path.size();
    }
}

} // namespace

class TestLongPath : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString root_;
    QString deep_; // a folder at a path of more than 5,000 bytes
    QString song_; // a file in it

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        root_ = dir_.path();
        deep_ = makeLongFolder(root_, 5000);
        song_ = deep_ + u"/song.mp3"_s;
        writeFile(song_, "0123456789");
        QVERIFY(pathToBytes(song_).size() > PATH_MAX);
    }
    void cleanupTestCase() { removeFolderTree(root_); }

    void opensAndLooksUpAtAnyLength() {
        QCOMPARE(contentsOrError(song_), QByteArray("0123456789"));
        QCOMPARE(readFile(song_), QByteArray("0123456789"));
        const std::optional<struct stat> info = statPath(song_);
        QVERIFY(info && S_ISREG(info->st_mode) && info->st_size == 10);
        QVERIFY(pathExists(song_));
        QVERIFY(isEnterableFolder(deep_));
        QVERIFY(isEnterableFolder(deep_ + u'/'));
        QVERIFY(!isEnterableFolder(song_));

        // Relative to a folder, as openat takes it.
        const UniqueFd top = openRetrying(AT_FDCWD, pathToBytes(root_).constData(),
                                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const QByteArray relative = pathToBytes(song_.mid(root_.size() + 1));
        QVERIFY(relative.size() > PATH_MAX);
        const UniqueFd song = openRetrying(top.get(), relative.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(song.isOpen());
        struct stat byFd {};
        QVERIFY(::fstat(song.get(), &byFd) == 0 && byFd.st_ino == info->st_ino);
    }

    void failsAsOneCallWould_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        const QString afterTop = deep_.mid(root_.size());
        QTest::newRow("missing folder on the way")
            << root_ + u"/gone"_s + afterTop + u"/song.mp3"_s << ENOENT;
        QTest::newRow("missing last name") << deep_ + u"/gone.mp3"_s << ENOENT;
        QTest::newRow("a file taken for a folder") << song_ + u"/song.mp3"_s << ENOTDIR;
        QTest::newRow("one name longer than any call")
            << root_ + u'/' + QString(PATH_MAX + 10, u'n') << ENAMETOOLONG;
    }
    void failsAsOneCallWould() {
        QFETCH(QString, path);
        QFETCH(int, error);
        QVERIFY(pathToBytes(path).size() > PATH_MAX);
        QCOMPARE(contentsOrError(path), "errno " + QByteArray::number(error));
        QVERIFY(!statPath(path));
    }

    // Links are followed in every folder of the path, as one call follows
    // them; O_NOFOLLOW and lstat still stop at a link in the last place.
    void linksOnTheWayAreFollowed() {
        const QString first = deep_.left(deep_.indexOf(u'/', root_.size() + 1));
        QVERIFY(QFile::link(first, root_ + u"/to-first"_s));
        const QString rest = deep_.mid(first.size());
        QCOMPARE(contentsOrError(root_ + u"/to-first"_s + rest + u"/song.mp3"_s),
                 QByteArray("0123456789"));

        // Thirty links "same" -> "." in a row, across the pieces' ends.
        const QString middle = deep_.left(deep_.indexOf(u'/', first.size() + 3000));
        QVERIFY(::symlink(".", pathToBytes(middle + u"/same"_s).constData()) == 0);
        const QString looped = middle + u"/same"_s.repeated(30) + deep_.mid(middle.size());
        QCOMPARE(contentsOrError(looped + u"/song.mp3"_s), QByteArray("0123456789"));

        const QString link = deep_ + u"/link.mp3"_s;
        const QByteArray linkBytes = pathToBytes(link);
        const PathAt linkAt(AT_FDCWD, linkBytes.constData());
        QVERIFY(linkAt.isValid() && ::symlinkat("song.mp3", linkAt.folder(), linkAt.name()) == 0);
        QCOMPARE(contentsOrError(link), QByteArray("0123456789"));
        QCOMPARE(contentsOrError(link, O_NOFOLLOW), "errno " + QByteArray::number(ELOOP));
        const std::optional<struct stat> itself = lstatPath(link);
        QVERIFY(itself && S_ISLNK(itself->st_mode));
    }

    // The folders on the way need the right to search them, not to read
    // them, as with one call.
    void foldersOnTheWayNeedOnlyTheSearchRight() {
        const std::optional<TestUser> user = ordinaryUser();
        if (!user)
            QSKIP("needs root and the test users");
        setFolderModes(root_, deep_, 0711);
        const auto opens = [this] { return contentsOrError(song_) == "0123456789" ? 0 : 1; };
        QCOMPARE(runAsUser(*user, opens), 0);
        setFolderModes(root_, deep_, 0700);
        QCOMPARE(runAsUser(*user,
                           [this] {
                               return contentsOrError(song_) ==
                                              "errno " + QByteArray::number(EACCES)
                                          ? 0
                                          : 1;
                           }),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestLongPath)
#include "tst_longpath.moc"
