#include "support/DialogDriving.h"

#include "core/fs/PathCodec.h"
#include "core/settings/StartupShutdown.h"
#include "files/Inventory.h"
#include "files/M3u.h"
#include "support/Fixtures.h"
#include "support/UserPermissions.h"
#include "ui/dialogs/SaveDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime MadeAt(QDate(2024, 3, 7), QTime(9, 5, 2));

// The three files the program writes over an earlier one: the settings file
// at shut-down, and a playlist or an inventory listing from the save dialog.
enum class Writer { Settings, Playlist, Inventory };

// What stands in the target's place when the save runs.
enum class Fault {
    FullDisk,       // the file size limit is below the new contents
    ReadOnlyFolder, // the folder takes no new file; the file itself is writable
    ReadOnlyFile,   // the folder is writable, the file is not
    LinkElsewhere,  // a link to a regular file in another folder
    LinkLoop,       // a link that leads to itself
    NamedPipe,
};

const QByteArray Earlier = "the earlier file\r\n";

QList<QByteArray> entryNames(const QString& folder) {
    QList<QByteArray> names;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot))
        names.append(pathToBytes(name));
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Fault)

// Each save meets a fault in the target's place. The user is told when the
// save fails, the earlier file keeps its bytes, and nothing is left beside
// it; where the save can go through, it does, and the user hears nothing.
class TestSaveFaults : public QObject {
    Q_OBJECT

private:
    QString startFolder_;
    RecordingHost host_;
    AppState state_;

    // Saves over `target` as `writer` does and gives the bytes it meant to
    // write. The dialog's "Replace it?" is answered yes.
    QByteArray save(Writer writer, const QString& target, const QString& folder) {
        if (writer == Writer::Settings) {
            SettingsFileValues values;
            values.playerPath = u"/usr/bin/player"_s;
            values.lastPath = folder;
            values.playlistPaths = playlistPaths(state_.playlist);
            storeSettingsFile(target, values, host_);
            return settingsFileText(values);
        }
        host_.answerYes = true;
        SaveDialog dialog(
            state_, host_, folder, [] {}, [] {}, nullptr);
        dialog.setClock([] { return MadeAt; });
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            qFatal("save dialog not shown");
        if (writer == Writer::Inventory) {
            // "Save as Inventory" has its box on the right of its caption.
            auto* box = control<QCheckBox>(&dialog, "Check1");
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
            if (!box->isChecked())
                qFatal("Save as Inventory was not ticked");
        }
        control<QLineEdit>(&dialog, "Text1")->setText(target);
        if (!pressFlatButton(&dialog, "Label2", "Command1"))
            qFatal("Okay was not pressed");
        return writer == Writer::Inventory
                   ? inventoryText(state_.playlist, MadeAt)
                   : m3uText(playlistPaths(state_.playlist), PathForm::AsStored);
    }

private Q_SLOTS:
    void initTestCase() { startFolder_ = QDir::currentPath(); }
    void init() {
        host_ = RecordingHost{};
        state_ = AppState{};
        for (int i = 0; i < 10; ++i)
            state_.playlist.append(PlaylistRow{
                .path = u"/music/song %1.mp3"_s.arg(i), .artist = u" "_s, .time = u" 03:00"_s});
        parkPointer();
    }
    void cleanup() { QDir::setCurrent(startFolder_); }

    void faultsInTheTargetsPlace_data() {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("saved");
        const struct {
            const char* name;
            Writer writer;
        } writers[] = {{"settings", Writer::Settings},
                       {"playlist", Writer::Playlist},
                       {"inventory", Writer::Inventory}};
        for (const auto& [name, writer] : writers) {
            const bool settings = writer == Writer::Settings;
            QTest::addRow("%s: full disk", name) << writer << Fault::FullDisk << false;
            // A settings file of a folder that takes no new files is
            // rewritten in place rather than lose the session.
            QTest::addRow("%s: read-only folder", name)
                << writer << Fault::ReadOnlyFolder << settings;
            QTest::addRow("%s: read-only file", name) << writer << Fault::ReadOnlyFile << false;
            QTest::addRow("%s: link loop", name) << writer << Fault::LinkLoop << false;
            // The settings file and a playlist meet these two in tests of
            // their own.
            if (writer == Writer::Inventory) {
                QTest::addRow("%s: link to a file elsewhere", name)
                    << writer << Fault::LinkElsewhere << true;
                QTest::addRow("%s: named pipe", name) << writer << Fault::NamedPipe << false;
            }
        }
    }
    void faultsInTheTargetsPlace() {
        QFETCH(Writer, writer);
        QFETCH(Fault, fault);
        QFETCH(bool, saved);

        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString root = QDir::cleanPath(temp.path());
        const QString folder = root + u"/work"_s;
        const QString elsewhere = root + u"/elsewhere"_s;
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
        QVERIFY(QDir::setCurrent(folder));
        const QString target = folder + u"/saved.file"_s;
        const QByteArray targetBytes = pathToBytes(target);

        // `kept` is the file that holds the earlier bytes.
        QString kept = target;
        switch (fault) {
        case Fault::LinkElsewhere:
            kept = elsewhere + u"/real.file"_s;
            writeFile(kept, Earlier);
            QCOMPARE(::symlink("../elsewhere/real.file", targetBytes.constData()), 0);
            break;
        case Fault::LinkLoop:
            QCOMPARE(::symlink("saved.file", targetBytes.constData()), 0);
            break;
        case Fault::NamedPipe:
            QCOMPARE(::mkfifo(targetBytes.constData(), 0600), 0);
            break;
        default:
            writeFile(target, Earlier);
        }
        const QList<QByteArray> before = entryNames(folder);

        const QByteArray folderBytes = pathToBytes(folder);
        if (fault == Fault::ReadOnlyFolder)
            QCOMPARE(::chmod(folderBytes.constData(), 0555), 0);
        if (fault == Fault::ReadOnlyFile)
            QCOMPARE(::chmod(targetBytes.constData(), 0444), 0);
        const auto writable = qScopeGuard([&] { ::chmod(folderBytes.constData(), 0755); });

        QByteArray meant;
        {
            // Root passes over permissions; the user the program runs as
            // does not.
            std::optional<UserPermissions> asUser;
            if (fault == Fault::ReadOnlyFolder || fault == Fault::ReadOnlyFile) {
                asUser.emplace();
                if (!asUser->active() && ::geteuid() == 0)
                    QSKIP("this process passes over file permissions");
            }
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::FullDisk)
                limit.emplace(Earlier.size() + 40);
            meant = save(writer, target, folder);
        }
        QVERIFY(meant.size() > Earlier.size() + 40);

        const QString failure = writer == Writer::Settings
                                    ? u"Uh-oh...|The current playlist could not be stored as "
                                      u"specified."_s
                                    : u"Uh-oh...|The playlist could not be stored as specified."_s;
        QCOMPARE(host_.messages, saved ? QStringList{} : QStringList{failure});
        struct stat info {};
        switch (fault) {
        case Fault::LinkLoop:
            QCOMPARE(::lstat(targetBytes.constData(), &info), 0);
            QVERIFY(S_ISLNK(info.st_mode));
            break;
        case Fault::NamedPipe:
            QCOMPARE(::lstat(targetBytes.constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
            break;
        default:
            QCOMPARE(readFile(kept), saved ? meant : Earlier);
        }
        if (fault == Fault::LinkElsewhere) {
            QCOMPARE(::lstat(targetBytes.constData(), &info), 0);
            QVERIFY(S_ISLNK(info.st_mode));
            QCOMPARE(entryNames(elsewhere), QList<QByteArray>{"real.file"});
        }
        if (fault == Fault::ReadOnlyFile) {
            QCOMPARE(::stat(targetBytes.constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0444));
        }
        // No new file is left beside the target, whatever happened.
        QCOMPARE(entryNames(folder), before);
    }
};

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
