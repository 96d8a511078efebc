#include "selector/Deletion.h"
#include "selector/FolderListing.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

class TestDeletion : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> temp_;
    QString folder_;
    QStringList questions_;

    AskQuestion answer(bool yes) {
        return [this, yes](const QString& text, const QString& title) {
            questions_.append(title + u'|' + text);
            return yes;
        };
    }

    // a.mp3, b.mp3, mix.m3u listed; `current` is the current row.
    AppState listed(int current) {
        for (const char* name : {"a.mp3", "b.mp3"})
            writeFile(folder_ + u'/' + QLatin1String(name), songBytes(80000));
        writeFile(folder_ + u"/mix.m3u"_s, "a.mp3\r\n");
        AppState state;
        RecordingHost host;
        if (!tm2::Dir1_Change(state, host, folder_))
            qFatal("fixture folder not listed");
        state.folderList.currentIndex = current;
        return state;
    }

    QString trashed(const QString& name) const {
        return home_.path() + u"/data/Trash/files/"_s + name;
    }

private Q_SLOTS:
    void initTestCase() {
        // The trash of this test, not the user's: the home folder and the
        // data folder (not there yet) lie in a temporary folder.
        QVERIFY(home_.isValid());
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + u"/data"_s));
    }
    void init() {
        questions_.clear();
        temp_ = std::make_unique<QTemporaryDir>(home_.path() + u"/music-XXXXXX"_s);
        QVERIFY(temp_->isValid());
        folder_ = temp_->path();
    }

    void agreedDeletionGoesToTheTrash_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("name");
        QTest::newRow("song") << 1 << u"b.mp3"_s;
        QTest::newRow("playlist") << 2 << u"mix.m3u"_s;
    }
    void agreedDeletionGoesToTheTrash() {
        QFETCH(int, current);
        QFETCH(QString, name);
        AppState state = listed(current);
        // Other selected rows are not offered.
        state.folderList.selected = {true, true, true};
        RecordingHost host;
        QCOMPARE(deleteCurrentFile(state, host, answer(true)), DeletionOutcome::Trashed);
        QCOMPARE(questions_, QStringList{u"Confirm File Delete|Are you sure you want to send \""_s +
                                         name + u"\" to the trash?"_s});
        QVERIFY(!QFile::exists(folder_ + u'/' + name));
        QVERIFY(QFile::exists(trashed(name)));
        QVERIFY(QFile::exists(folder_ + u"/a.mp3"_s));
        QVERIFY(host.messages.isEmpty());
        QVERIFY(relistsFolderAfter(DeletionOutcome::Trashed));
    }

    void declinedDeletionKeepsTheFile() {
        AppState state = listed(0);
        RecordingHost host;
        QCOMPARE(deleteCurrentFile(state, host, answer(false)), DeletionOutcome::Declined);
        QCOMPARE(questions_.size(), 1);
        QVERIFY(QFile::exists(folder_ + u"/a.mp3"_s));
        QVERIFY(host.messages.isEmpty());
        QVERIFY(relistsFolderAfter(DeletionOutcome::Declined));
    }

    void noCurrentRowAsksForOne() {
        AppState state = listed(-1);
        RecordingHost host;
        QCOMPARE(deleteCurrentFile(state, host, answer(true)), DeletionOutcome::NoFile);
        QVERIFY(questions_.isEmpty());
        QCOMPARE(host.messages, QStringList{u"Um...|You might want to pick a file first."_s});
        QVERIFY(!relistsFolderAfter(DeletionOutcome::NoFile));
    }

    // With no trash folder to be had, Qt would leave the file in "files"
    // below the working folder; the file stays where it was instead.
    void noTrashFolderKeepsTheFileInPlace() {
        AppState state = listed(0);
        const QString blocker = home_.path() + u"/not-a-folder"_s;
        writeFile(blocker, "x");
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + u"/data"_s));
        const QString workingFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder_));
        RecordingHost host;
        const DeletionOutcome outcome = deleteCurrentFile(state, host, answer(true));
        QDir::setCurrent(workingFolder);
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + u"/data"_s));

        QCOMPARE(outcome, DeletionOutcome::Failed);
        QVERIFY(QFile::exists(folder_ + u"/a.mp3"_s));
        QVERIFY(!QFile::exists(folder_ + u"/files/a.mp3"_s));
        QVERIFY(!QFile::exists(folder_ + u"/info/a.mp3.trashinfo"_s));
        QCOMPARE(host.messages.size(), 1);
    }

    void refusedMoveIsReported() {
        AppState state = listed(0);
        QVERIFY(QFile::remove(folder_ + u"/a.mp3"_s)); // gone since it was listed
        RecordingHost host;
        QCOMPARE(deleteCurrentFile(state, host, answer(true)), DeletionOutcome::Failed);
        QCOMPARE(host.messages,
                 QStringList{u"Yikes!|Couldn't delete the file.  Must be in use or the media is "
                             u"non-writable."_s});
        QVERIFY(!relistsFolderAfter(DeletionOutcome::Failed));
    }
};

QTEST_GUILESS_MAIN(TestDeletion)
#include "tst_deletion.moc"
