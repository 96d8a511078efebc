// A folder's entries and what each is, links followed: the folder tree
// lists the folders among them, the file lists the regular files, and the
// player's locator the programs.

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(tm2::ExecuteCheck)

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// An entry as "name: kinds", e.g. "song.mp3: file" or "tool: file program";
// names as the file system has them.
QByteArray describe(const FolderEntry& entry) {
    QByteArray text = pathToBytes(entry.name) + ':';
    if (entry.isFolder)
        text += " folder";
    if (entry.isRegularFile)
        text += " file";
    if (entry.isExecutable)
        text += " program";
    return text;
}

QList<QByteArray> described(const QList<FolderEntry>& entries) {
    QList<QByteArray> texts;
    for (const FolderEntry& entry : entries)
        texts.append(describe(entry));
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

class FolderEntriesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QByteArray folder_;

    void make(const char* name, const QByteArray& contents, mode_t mode) {
        const QByteArray path = folder_ + '/' + name;
        writeFile(pathFromBytes(path), contents);
        QCOMPARE(::chmod(path.constData(), mode), 0);
    }
    void link(const char* target, const char* name) {
        QCOMPARE(::symlink(target, (folder_ + '/' + name).constData()), 0);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        folder_ = pathToBytes(dir_.path());
        QCOMPARE(::mkdir((folder_ + "/sub").constData(), 0755), 0);
        QCOMPARE(::mkdir((folder_ + "/.hidden").constData(), 0755), 0);
        make("song.mp3", "ID3", 0644);
        make("caf\xE9.mp3", "song", 0644);
        make("tool", "#!/bin/sh\n", 0755);
        make("locked", "#!/bin/sh\n", 0644);
        link("sub", "to-sub");
        link("tool", "to-tool");
        link("nowhere", "dangling");
        QCOMPARE(::mkfifo((folder_ + "/pipe").constData(), 0600), 0);
    }

    // Folders and files are told apart by what the folder records, links
    // by what they lead to; a pipe and a dangling link are neither.
    // Programs only when asked for: the file with an execute bit, and the
    // link that leads to it.
    void entriesAndWhatTheyAre_data() {
        QTest::addColumn<ExecuteCheck>("execute");
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QByteArray>("linkToTool");
        QTest::newRow("programs not asked for")
            << ExecuteCheck::Skip << QByteArray("tool: file") << QByteArray("to-tool: file");
        QTest::newRow("programs asked for") << ExecuteCheck::Ask << QByteArray("tool: file program")
                                            << QByteArray("to-tool: file program");
    }
    void entriesAndWhatTheyAre() {
        QFETCH(ExecuteCheck, execute);
        QFETCH(QByteArray, tool);
        QFETCH(QByteArray, linkToTool);
        const std::optional<QList<FolderEntry>> entries =
            readFolderEntries(pathFromBytes(folder_), execute);
        QVERIFY(entries);
        QCOMPARE(described(*entries), (QList<QByteArray>{
                                          ".hidden: folder",
                                          "caf\xE9.mp3: file",
                                          "dangling:",
                                          "locked: file",
                                          "pipe:",
                                          "song.mp3: file",
                                          "sub: folder",
                                          "to-sub: folder",
                                          linkToTool,
                                          tool,
                                      }));
    }

    void cleanupTestCase() { removeFolderTree(dir_.path()); }

    void aFolderThatCannotBeOpenedGivesNothing() {
        QVERIFY(!readFolderEntries(pathFromBytes(folder_ + "/gone")));
        QVERIFY(!readFolderEntries(pathFromBytes(folder_ + "/song.mp3")));
    }
};

QTEST_GUILESS_MAIN(FolderEntriesTest)
#include "tst_folderentries.moc"
