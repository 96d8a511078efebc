#include "platform/FreedesktopTrash.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

class TestTrash : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> temp_;
    QString folder_;
    FreedesktopTrash trash_;

    QString dataFolder() const { return home_.path() + u"/data"_s; }

private Q_SLOTS:
    void initTestCase() {
        // The trash of this test, not the user's: the home folder and the
        // data folder (not there yet) lie in a temporary folder.
        QVERIFY(home_.isValid());
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder()));
    }
    void init() {
        temp_ = std::make_unique<QTemporaryDir>(home_.path() + u"/music-XXXXXX"_s);
        QVERIFY(temp_->isValid());
        folder_ = temp_->path();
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

    // With no trash folder to be had, Qt would leave the file in "files"
    // below the working folder; the file stays where it was instead.
    void noTrashFolderKeepsTheFileInPlace() {
        writeFile(folder_ + u"/a.mp3"_s, songBytes(80000));
        const QString blocker = home_.path() + u"/not-a-folder"_s;
        writeFile(blocker, "x");
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + u"/data"_s));
        const QString workingFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder_));
        const bool moved = trash_.moveToTrash(folder_ + u"/a.mp3"_s);
        QDir::setCurrent(workingFolder);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder()));

        QVERIFY(!moved);
        QVERIFY(QFile::exists(folder_ + u"/a.mp3"_s));
        QVERIFY(!QFile::exists(folder_ + u"/files/a.mp3"_s));
        QVERIFY(!QFile::exists(folder_ + u"/info/a.mp3.trashinfo"_s));
    }

    void missingFileIsRefused() {
        QVERIFY(!trash_.moveToTrash(folder_ + u"/gone.mp3"_s));
        QVERIFY(!QFile::exists(dataFolder() + u"/Trash/files/gone.mp3"_s));
    }
};

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
