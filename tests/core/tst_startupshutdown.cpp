/*
 * Tests for reading the settings file at start-up and writing it back at shut-down.
 * parseSettingsFile turns text into a read result, and applySettingsFile moves it into Settings,
 * returning the window steps (player location, position, last folder) separately.
 * settingsFileValues gathers what shut-down writes from AppState and the ShutdownWindows snapshot.
 * settingsFileText renders those values and storeSettingsFile writes them, reporting failure
 * through the host. The round-trip test chains all of these, so a damaged line must survive as its
 * start value through every stage.
 */
#include "core/settings/StartupShutdown.h"
#include "support/Fixtures.h"
#include "support/SettingsFileBuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tm2;
using namespace tm2::test;

namespace {

// The seven options, then Show1 to Show5; named here, not taken from the
// key tables, so that a wrong table entry shows.
QList<double> numberSettings(const Settings& s) {
    // The order is fixed so that a whole expected row can be compared as one list; a value in the
    // wrong slot fails the compare.
    return {s.RememberOldList, s.AutoMinimize, s.AutoClear, s.HidePaths, s.DosLists, s.AlwaysOnTop,
            s.PlayerIcon,      s.Show1,        s.Show2,     s.Show3,     s.Show4,    s.Show5};
}

// Replaces the 1-based line `number`. For example, number 19 replaces lines[18]. Splitting on '\n'
// leaves each line's '\r' attached, so the replacement gets '\r' added to keep the file's CRLF
// endings.
QByteArray withLine(const QByteArray& text, int number, const QByteArray& replacement) {
    QList<QByteArray> lines = text.split('\n');
    lines[number - 1] = replacement + '\r';
    return lines.join('\n');
}

} // namespace

class StartupShutdownTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Start values go in first; the file's values replace them, but for a
    // damaged line's.
    void applyingAReadFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("exename");
        QTest::addColumn<QList<double>>("numbers"); // options, then display switches
        // Expected value of the top step, or -1 where the step is absent.
        QTest::addColumn<int>("top");               // twips; -1: the window keeps its place
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("lastFolder");

        const SettingsFileBuilder file =
            SettingsFileBuilder()
                .playerPath(QStringLiteral("/opt/player"))
                .set(&Settings::HidePaths, 1)
                .set(&Settings::AlwaysOnTop, 2)
                .set(&Settings::PlayerIcon, 0)
                .set(&Settings::Show2, 0) // written on the "Year =" line
                .set(&Settings::Show4, 0.4);
        const QString player = QStringLiteral("/opt/player");
        // Builder defaults with the five sets applied: HidePaths 1, AlwaysOnTop 2, PlayerIcon 0,
        // Show2 0 and Show4 0.4. AlwaysOnTop's 2 shows that an option may take 2 as well as 0 and
        // 1.
        const QList<double> all = {1, 0, 0, 1, 0, 2, 0, 1, 0, 1, 0.4, 1};
        QTest::newRow("whole file") << file.text() << player << all << 300 << 450 << true;
        QTest::newRow("\"Year =\" line off")
            << withLine(SettingsFileBuilder().text(), 19, "Year = 0")
            << QStringLiteral("/usr/bin/player")
            << QList<double>{1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1} << 300 << 450 << true;
        // -1 and 20000 both fall outside the accepted range, so neither position step is produced.
        QTest::newRow("positions out of range")
            << SettingsFileBuilder().windowPosition(-1, 20000).text()
            << QStringLiteral("/usr/bin/player")
            << QList<double>{1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1} << -1 << -1 << true;
        // 0 and 19999 are the range's ends; 19999.7 is truncated to 19999, not rounded to 20000.
        QTest::newRow("positions at the range's ends, fraction cut")
            << SettingsFileBuilder().windowPosition(0, 19999.7).text()
            << QStringLiteral("/usr/bin/player")
            << QList<double>{1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1} << 0 << 19999 << true;
        // A damaged line keeps only its own start value.
        QTest::newRow("damaged option")
            << withLine(file.text(), 8, "Hide Paths = 3") << player
            << QList<double>{1, 0, 0, 0, 0, 2, 0, 1, 0, 1, 0.4, 1} << 300 << 450 << true;
        QTest::newRow("damaged display switch")
            << withLine(file.text(), 21, "Genre") << player
            << QList<double>{1, 0, 0, 1, 0, 2, 0, 1, 0, 1, 1, 1} << 300 << 450 << true;
        // Without the blank after '=' the line no longer matches "Path = ", so EXENAME keeps the
        // built-in start value and no player step is made.
        QTest::newRow("player path with its blank stripped")
            << withLine(file.text(), 2, "Path =") << QStringLiteral("/winplay3.exe") << all << 300
            << 450 << true;
        // With nothing read, every number equals a default Settings and no step of any kind is
        // produced.
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("/winplay3.exe")
                                    << numberSettings(Settings{}) << -1 << -1 << false;
    }
    void applyingAReadFile() {
        QFETCH(QByteArray, text);
        QFETCH(QString, exename);
        QFETCH(QList<double>, numbers);
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(bool, lastFolder);

        Settings settings;
        const SettingsFileSteps steps = applySettingsFile(parseSettingsFile(text), settings);
        QCOMPARE(settings.EXENAME, exename);
        QCOMPARE(numberSettings(settings), numbers);
        // Applying never records a good position; the position travels only in the steps, and
        // GoodTop and GoodLeft stay zero.
        QVERIFY(!settings.GoodTop && !settings.GoodLeft);

        // A player step exists exactly when a CRLF-preceded "Path = " line with its blank is in
        // the text.
        QCOMPARE(steps.playerLocation.has_value(), text.contains("\r\nPath = "));
        if (steps.playerLocation)
            QCOMPARE(*steps.playerLocation, exename);
        QCOMPARE(steps.windowTop.value_or(-1), top);
        QCOMPARE(steps.windowLeft.value_or(-1), left);
        // The builder's default last folder is "/"; an empty file gives no folder step.
        QCOMPARE(steps.lastFolder, lastFolder ? std::optional(QStringLiteral("/")) : std::nullopt);
    }

    // The Setup boxes, not the variables, give the options and whether the
    // playlist is remembered; only a set box (1) remembers it.
    void collectingWhatShutDownWrites_data() {
        QTest::addColumn<int>("rememberBox");
        QTest::addColumn<double>("rememberVariable");
        QTest::addColumn<bool>("songsWritten");
        QTest::newRow("box set, variable cleared") << 1 << 0.0 << true;
        QTest::newRow("box cleared, variable set") << 0 << 1.0 << false;
        // Box value 2 is neither set nor cleared, and it does not remember the list even though
        // the variable is 1.
        QTest::newRow("box grey") << 2 << 1.0 << false;
    }
    void collectingWhatShutDownWrites() {
        QFETCH(int, rememberBox);
        QFETCH(double, rememberVariable);
        QFETCH(bool, songsWritten);

        AppState state;
        state.settings.EXENAME = QStringLiteral("/opt/player");
        state.settings.RememberOldList = rememberVariable;
        state.settings.Show2 = 0;
        state.settings.Show3 = 2;
        // The duplicate row is deliberate: both copies must be written, not merged.
        state.playlist.append(PlaylistRow{.path = QStringLiteral("/m/a.mp3")});
        state.playlist.append(PlaylistRow{.path = QStringLiteral("/m/a.mp3")});
        ShutdownWindows windows;
        windows.setupBoxes = {rememberBox, 1, 0, 2, 0, 1, 0};
        windows.windowTop = 600;
        windows.windowLeft = 900;
        windows.selectorFolder = QStringLiteral("/m");

        const SettingsFileValues values = settingsFileValues(state, windows);
        QCOMPARE(values.playerPath, QStringLiteral("/opt/player"));
        // The first option comes from the box and ignores rememberVariable.
        const std::array<double, 7> options = {double(rememberBox), 1, 0, 2, 0, 1, 0};
        QCOMPARE(values.options, options);
        // Show2 and Show3 come from state (0 and 2); the unset switches keep their start value 1.
        QCOMPARE(values.show, (std::array<double, 5>{1, 0, 2, 1, 1}));
        QCOMPARE(values.lastPath, QStringLiteral("/m"));
        QCOMPARE(values.playlistPaths,
                 songsWritten ? QStringList(2, QStringLiteral("/m/a.mp3")) : QStringList());
        // No position recorded yet: where the window stands now.
        QCOMPARE(values.windowTop, 600.0);
        QCOMPARE(values.windowLeft, 900.0);

        // Once GoodTop is non-zero the recorded pair replaces the live window position, so the
        // left value written is GoodLeft's 0, not 900.
        state.settings.GoodTop = 15;
        state.settings.GoodLeft = 0;
        const SettingsFileValues recorded = settingsFileValues(state, windows);
        QCOMPARE(recorded.windowTop, 15.0);
        QCOMPARE(recorded.windowLeft, 0.0);
    }

    // What start-up read is what shut-down writes back: a damaged line comes
    // back with its start value, every other line and the playlist as they
    // were. The Setup boxes show the variables after reading.
    void aDamagedFileIsWrittenBackWhole_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QByteArray>("writtenBack");
        QTest::newRow("player path with its blank stripped")
            << 2 << QByteArray("Path =") << QByteArray("Path = /winplay3.exe");
        QTest::newRow("option a check box cannot take")
            << 9 << QByteArray("Dos Lists = 7") << QByteArray("Dos Lists = 0");
        QTest::newRow("short remember line")
            << 5 << QByteArray("Remember") << QByteArray("Remember List = 0");
        QTest::newRow("display switch a check box cannot take")
            << 22 << QByteArray("Time = -3") << QByteArray("Time = 1");
    }
    void aDamagedFileIsWrittenBackWhole() {
        QFETCH(int, line);
        QFETCH(QByteArray, damaged);
        QFETCH(QByteArray, writtenBack);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString song = dir.filePath(QStringLiteral("song.mp3"));
        // The song is a real file on disk, so restoring the saved playlist paths has something to
        // find.
        writeFile(song, QByteArray(200, 'x'));
        const QByteArray whole = SettingsFileBuilder()
                                     .set(&Settings::DosLists, 1)
                                     .set(&Settings::PlayerIcon, 0)
                                     .set(&Settings::Show5, 0)
                                     .songs({song, song})
                                     .text();

        AppState state;
        const SettingsFileRead read = parseSettingsFile(withLine(whole, line, damaged));
        const SettingsFileSteps steps = applySettingsFile(read, state.settings);
        QVERIFY(restoreSavedSongPaths(read.playlistPaths, state.playlist));

        ShutdownWindows windows;
        // Each box is filled from its Settings member through OptionKeys' member pointers, showing
        // the variables as they stand after reading.
        for (size_t i = 0; i < OptionKeys.size(); ++i)
            windows.setupBoxes[i] = int(state.settings.*OptionKeys[i].variable);
        windows.windowTop = steps.windowTop.value_or(0);
        windows.windowLeft = steps.windowLeft.value_or(0);
        windows.selectorFolder = steps.lastFolder.value_or(QString());
        // With "Remember List =" damaged the playlist is not remembered.
        const QByteArray back = withLine(whole, line, writtenBack);
        // A damaged "Remember List =" line reads as 0, so nothing from the first song path onward
        // is written back.
        const QByteArray expected = line == 5 ? back.left(back.indexOf(song.toUtf8())) : back;
        QCOMPARE(settingsFileText(settingsFileValues(state, windows)), expected);
    }

    void storingReportsAFailure() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SettingsFileValues values;
        values.playerPath = QStringLiteral("/opt/player");

        RecordingHost host;
        const QString file = dir.filePath(QStringLiteral("tumblemix2.ini"));
        // A writable folder: no message, and the file holds exactly settingsFileText of the
        // values.
        storeSettingsFile(file, values, host);
        QVERIFY(host.messages.isEmpty());
        QCOMPARE(readFile(file), settingsFileText(values));

        // The folder does not exist, so the write fails and exactly one message reaches the host.
        storeSettingsFile(dir.filePath(QStringLiteral("missing/tumblemix2.ini")), values, host);
        QCOMPARE(host.messages,
                 QStringList{QStringLiteral(
                     "Uh-oh...|The current playlist could not be stored as specified.")});
    }
};

QTEST_GUILESS_MAIN(StartupShutdownTest)
#include "tst_startupshutdown.moc"
