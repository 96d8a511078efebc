/*
 * Checks deleteCurrentFile, which offers only the folder's current row for deletion. It asks
 * through an AskQuestion callback, hands the file's full path to a FakeTrash, and reports problems
 * as host messages. It returns a DeletionOutcome, and relistsFolderAfter maps that outcome to
 * whether the folder is listed again. init clears the recorded questions and the fake trash before
 * every test.
 */
#include "selector/Deletion.h"
#include "selector/FolderListing.h"
#include "support/FakeTrash.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

class TestDeletion : public QObject {
    Q_OBJECT

private:
    QTemporaryDir temp_;
    QString folder_;
    QStringList questions_;
    FakeTrash trash_;

    // Records each question as "title|text" and gives a fixed answer, so tests can check both the
    // wording and how often a question was asked. The lambda captures this and must not outlive
    // the test object.
    AskQuestion answer(bool yes) {
        return [this, yes](const QString& text, const QString& title) {
            questions_.append(title + u'|' + text);
            return yes;
        };
    }

    // a.mp3, b.mp3, mix.m3u listed; `current` is the current row.
    AppState listed(int current) {
        // The files are rewritten on every call, so each test lists a.mp3, b.mp3 and mix.m3u as
        // rows 0, 1 and 2.
        for (const char* name : {"a.mp3", "b.mp3"})
            writeFile(folder_ + u'/' + QLatin1String(name), songBytes(80000));
        writeFile(folder_ + u"/mix.m3u"_s, "a.mp3\r\n");
        AppState state;
        RecordingHost host;
        if (!tm2::Dir1_Change(state, host, folder_))
            qFatal("fixture folder not listed");
        // The current row is set after listing, because a listing resets it to -1.
        state.folderList.currentIndex = current;
        return state;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        folder_ = temp_.path();
    }
    void init() {
        questions_.clear();
        trash_ = FakeTrash{};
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
        // The question names just the file, while the trash receives the full path. Both a song
        // and a playlist can be trashed, and Trashed leads to a new listing.
        QCOMPARE(deleteCurrentFile(state, host, answer(true), trash_), DeletionOutcome::Trashed);
        QCOMPARE(questions_, QStringList{u"Confirm File Delete|Are you sure you want to send \""_s +
                                         name + u"\" to the trash?"_s});
        QCOMPARE(trash_.asked, QStringList{folder_ + u'/' + name});
        QVERIFY(host.messages.isEmpty());
        QVERIFY(relistsFolderAfter(DeletionOutcome::Trashed));
    }

    void declinedDeletionKeepsTheFile() {
        AppState state = listed(0);
        RecordingHost host;
        // Declining asks exactly once and moves nothing, yet Declined still relists the folder.
        QCOMPARE(deleteCurrentFile(state, host, answer(false), trash_), DeletionOutcome::Declined);
        QCOMPARE(questions_.size(), 1);
        QVERIFY(trash_.asked.isEmpty());
        QVERIFY(host.messages.isEmpty());
        QVERIFY(relistsFolderAfter(DeletionOutcome::Declined));
    }

    void noCurrentRowAsksForOne() {
        AppState state = listed(-1);
        RecordingHost host;
        // With no current row, no question is asked and the user gets a message instead.
        QCOMPARE(deleteCurrentFile(state, host, answer(true), trash_), DeletionOutcome::NoFile);
        QVERIFY(questions_.isEmpty());
        QVERIFY(trash_.asked.isEmpty());
        QCOMPARE(host.messages, QStringList{u"Um...|You might want to pick a file first."_s});
        QVERIFY(!relistsFolderAfter(DeletionOutcome::NoFile));
    }

    void refusedMoveIsReported() {
        AppState state = listed(0);
        // The trash refuses the move: a.mp3's path is still offered, the failure is reported, and
        // the folder is not relisted.
        trash_.takes = false;
        RecordingHost host;
        QCOMPARE(deleteCurrentFile(state, host, answer(true), trash_), DeletionOutcome::Failed);
        QCOMPARE(trash_.asked, QStringList{folder_ + u"/a.mp3"_s});
        QCOMPARE(host.messages,
                 QStringList{u"Yikes!|Couldn't delete the file.  Must be in use or the media is "
                             u"non-writable."_s});
        QVERIFY(!relistsFolderAfter(DeletionOutcome::Failed));
    }
};

QTEST_GUILESS_MAIN(TestDeletion)
#include "tst_deletion.moc"
