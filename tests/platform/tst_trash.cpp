#include "core/fs/PathCodec.h"
#include "platform/FreedesktopTrash.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

bool gioIsLoaded() {
    void* const library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library)
        ::dlclose(library);
    return library != nullptr;
}

bool existsByBytes(const QByteArray& path) {
    return ::access(path.constData(), F_OK) == 0;
}

// The Path= value of a trash record, percent-decoded to the bytes it names.
QByteArray recordedPath(const QByteArray& record) {
    for (const QByteArray& line : record.split('\n')) {
        if (line.startsWith("Path="))
            return QByteArray::fromPercentEncoding(line.mid(5));
    }
    return {};
}

} // namespace

class TestTrash : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> temp_;
    QString folder_;
    FreedesktopTrash trash_;

    QString dataFolder() const { return home_.path() + u"/data"_s; }
    QByteArray trashBytes() const { return QFile::encodeName(dataFolder()) + "/Trash"; }

private Q_SLOTS:
    void initTestCase() {
        // The trash of this test, not the user's: the home folder and the
        // data folder (not there yet) lie in a temporary folder. GIO reads
        // both once, before its first use.
        QVERIFY(home_.isValid());
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder()));
    }
    void cleanupTestCase() { removeFolderTree(home_.path()); }
    void init() {
        temp_ = std::make_unique<QTemporaryDir>(home_.path() + u"/music-XXXXXX"_s);
        QVERIFY(temp_->isValid());
        folder_ = temp_->path();
    }

    // Runs before any other move: GIO comes in with the first one.
    void gioIsLoadedByTheFirstMove() {
        QVERIFY(!gioIsLoaded());
        writeFile(folder_ + u"/first.mp3"_s, songBytes(4000));
        QVERIFY(trash_.moveToTrash(folder_ + u"/first.mp3"_s));
        QVERIFY(gioIsLoaded());
        QVERIFY(!QFile::exists(folder_ + u"/first.mp3"_s));
    }

    // A trash whose library cannot be loaded, or lacks the calls a move
    // makes, refuses every move and leaves the file where it was.
    void aTrashWithoutItsLibraryRefuses_data() {
        QTest::addColumn<QByteArray>("library");
        QTest::newRow("no such library") << QByteArray("libno-such-gio.so.0");
        QTest::newRow("a library without GIO") << QByteArray("libz.so.1");
    }
    void aTrashWithoutItsLibraryRefuses() {
        QFETCH(QByteArray, library);
        FreedesktopTrash broken(library);
        writeFile(folder_ + u"/a.mp3"_s, songBytes(4000));
        QVERIFY(!broken.moveToTrash(folder_ + u"/a.mp3"_s));
        QVERIFY(!broken.moveToTrash(folder_ + u"/a.mp3"_s));
        QCOMPARE(readFile(folder_ + u"/a.mp3"_s), songBytes(4000));
        QVERIFY(!QFile::exists(dataFolder() + u"/Trash/files/a.mp3"_s));
    }

    void fileGoesToTheHomeTrash() {
        writeFile(folder_ + u"/b.mp3"_s, songBytes(80000));
        writeFile(folder_ + u"/a.mp3"_s, songBytes(80000));
        QVERIFY(trash_.moveToTrash(folder_ + u"/b.mp3"_s));
        QVERIFY(!QFile::exists(folder_ + u"/b.mp3"_s));
        QCOMPARE(readFile(dataFolder() + u"/Trash/files/b.mp3"_s), songBytes(80000));
        QVERIFY(QFile::exists(dataFolder() + u"/Trash/info/b.mp3.trashinfo"_s));
        QVERIFY(QFile::exists(folder_ + u"/a.mp3"_s));
    }

    // The record names the file by its bytes, percent-encoded, so a trash
    // tool restores it under its own name.
    void recordsRestoreToTheOriginalName_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("percent sign") << QByteArray("100% a%41.mp3");
        QTest::newRow("line break") << QByteArray("two\nlines.mp3");
        QTest::newRow("byte that is not UTF-8") << QByteArray("caf\xE9.mp3");
        QTest::newRow("all at once") << QByteArray("%\n\xE9\xFF=.mp3");
    }
    void recordsRestoreToTheOriginalName() {
        QFETCH(QByteArray, name);
        const QByteArray original = QFile::encodeName(folder_) + '/' + name;
        writeFile(pathFromBytes(original), songBytes(4000));
        QVERIFY(existsByBytes(original));

        QVERIFY(trash_.moveToTrash(pathFromBytes(original)));
        QVERIFY(!existsByBytes(original));
        QVERIFY(existsByBytes(trashBytes() + "/files/" + name));
        QCOMPARE(readFile(pathFromBytes(trashBytes() + "/files/" + name)), songBytes(4000));
        const QByteArray record =
            readFile(pathFromBytes(trashBytes() + "/info/" + name + ".trashinfo"));
        QVERIFY(record.startsWith("[Trash Info]\n"));
        QCOMPARE(recordedPath(record), original);
        // The record itself is plain ASCII lines: nothing of the name leaks
        // through unescaped.
        QCOMPARE(record.count('\n'), 3);
        for (const char byte : record)
            QVERIFY(static_cast<unsigned char>(byte) < 0x80);
    }

    // With no home trash to be had, the file stays where it was.
    void noTrashFolderKeepsTheFileInPlace() {
        writeFile(folder_ + u"/a.mp3"_s, songBytes(80000));
        const QString trashFolder = dataFolder() + u"/Trash"_s;
        const QString setAside = dataFolder() + u"/Trash.aside"_s;
        QVERIFY(QDir().mkpath(dataFolder()));
        const bool hadTrash = QFile::exists(trashFolder);
        if (hadTrash)
            QVERIFY(QDir().rename(trashFolder, setAside));
        writeFile(trashFolder, "not a folder");

        const bool moved = trash_.moveToTrash(folder_ + u"/a.mp3"_s);
        QVERIFY(QFile::remove(trashFolder));
        if (hadTrash)
            QVERIFY(QDir().rename(setAside, trashFolder));

        QVERIFY(!moved);
        QCOMPARE(readFile(folder_ + u"/a.mp3"_s), songBytes(80000));
    }

    void missingFileIsRefused() {
        QVERIFY(!trash_.moveToTrash(folder_ + u"/gone.mp3"_s));
        QVERIFY(!QFile::exists(dataFolder() + u"/Trash/files/gone.mp3"_s));
    }
};

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
