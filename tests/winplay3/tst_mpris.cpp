// The built player on a session bus of the test's own, as the desktop's
// media controls see it: playerctl (a client written elsewhere) reads the
// song and drives the player, and the test's own connection watches the
// signals, calls what playerctl does not, and feeds it bad input.

#include "core/fs/PathCodec.h"
#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

const QString busName = u"org.mpris.MediaPlayer2.winplay3"_s;
const QString objectPath = u"/org/mpris/MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString trackPrefix = u"/org/mpris/MediaPlayer2/winplay3/track/"_s;
// A file name that is not UTF-8: "second" with the Latin-1 "é".
const QByteArray secondName = QByteArrayLiteral("s\xe9"
                                                "cond.mp3");
constexpr int waitMs = 30000;
constexpr qint64 songSeconds = 20;

// What the player announced: each PropertiesChanged's changed properties,
// and each Seeked's place.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

    // The last announced value of `name`, a null QVariant when none.
    QVariant lastChange(const QString& name) const {
        for (auto it = changes.crbegin(); it != changes.crend(); ++it)
            if (it->contains(name))
                return it->value(name);
        return {};
    }

public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        if (interface == u"org.mpris.MediaPlayer2.Player"_s)
            changes.append(changed);
    }
    void seeked(qlonglong position) { seeks.append(position); }
};

// A Metadata value as it arrives from the bus.
QVariantMap metadataMap(const QVariant& value) {
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

} // namespace

class MprisTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QProcess bus_;
    QString busAddress_;
    std::unique_ptr<QDBusConnection> connection_;
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QProcess> player_;

    QString at(const QString& name) const { return dir_.filePath(name); }
    QString secondPath() const { return at(pathFromBytes(secondName)); }

    // The player's world: the test's bus, a runtime folder of its own (no
    // hand-over to another test's player), no display, silent output.
    QProcessEnvironment environment(const QString& runtime) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress_);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"WINPLAY3_OUTPUT"_s, u"null"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        // A sanitized build checks for leaks at exit; libdbus keeps a
        // buffer to the end on purpose.
        env.insert(u"LSAN_OPTIONS"_s, u"suppressions="_s + at(u"lsan.supp"_s));
        return env;
    }

    static QString privateFolder(const QTemporaryDir& dir) {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        return dir.path();
    }

    // Runs playerctl on the player; its output without the line end.
    QString playerctl(const QStringList& arguments) const {
        QProcess client;
        client.setProcessEnvironment(environment(runtime_ ? runtime_->path() : dir_.path()));
        client.start(u"playerctl"_s, QStringList{u"-p"_s, u"winplay3"_s} + arguments);
        if (!client.waitForFinished(waitMs))
            return u"(playerctl did not end)"_s;
        return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
    }

    double position() const { return playerctl({u"position"_s}).toDouble(); }

    QString metadata(const QString& key) const { return playerctl({u"metadata"_s, key}); }

    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const {
        QDBusMessage message =
            QDBusMessage::createMethodCall(busName, objectPath, interface, method);
        message.setArguments(arguments);
        return connection_->call(message, QDBus::Block, waitMs);
    }

    QVariant property(const QString& interface, const QString& name) const {
        const QDBusMessage reply =
            call(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    // Starts the player on `argument` and waits until it plays.
    void startPlayer(const QString& argument) {
        runtime_ = std::make_unique<QTemporaryDir>();
        player_ = std::make_unique<QProcess>();
        player_->setProcessEnvironment(environment(privateFolder(*runtime_)));
        player_->setWorkingDirectory(dir_.path());
        player_->start(QStringLiteral(WINPLAY3_EXECUTABLE), {argument});
        QVERIFY(player_->waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Playing"_s, waitMs);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY2(QProcess::execute(u"playerctl"_s, {u"--version"_s}) == 0,
                 "playerctl must be installed");
        bus_.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        QVERIFY2(bus_.waitForStarted(), "dbus-daemon must be installed");
        QTRY_VERIFY_WITH_TIMEOUT(bus_.canReadLine(), waitMs);
        busAddress_ = QString::fromUtf8(bus_.readLine()).trimmed();
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(busAddress_, u"mpris-test"_s));
        QVERIFY(connection_->isConnected());

        QVERIFY2(makeToneMp3(at(u"first.mp3"_s), songSeconds * toneRate), "lame must be installed");
        QFile first(at(u"first.mp3"_s));
        QVERIFY(first.open(QIODevice::Append));
        first.write(tagBlock({.title = "First Tone", .artist = "Test Artist", .album = "Tones"}));
        first.close();
        QVERIFY(makeToneMp3(at(u"second.mp3"_s), songSeconds * toneRate));
        QCOMPARE(std::rename(pathToBytes(at(u"second.mp3"_s)).constData(),
                             pathToBytes(secondPath()).constData()),
                 0);
        QVERIFY(makeToneMp3(at(u"short.mp3"_s), toneRate / 2));
        QVERIFY(
            makeToneMp3(at(u"id3v2.mp3"_s), songSeconds * toneRate,
                        {u"--id3v2-only"_s, u"--tt"_s, u"Modern Tone"_s, u"--ta"_s, u"Tag Two"_s}));
        writeFile(at(u"list.m3u"_s), "first.mp3\n" + secondName + "\n");
        writeFile(at(u"modern.m3u"_s), "first.mp3\nid3v2.mp3\n");
        writeFile(at(u"lsan.supp"_s), "leak:libdbus-1.so\n");
    }

    void cleanup() {
        if (player_ && player_->state() != QProcess::NotRunning) {
            player_->kill();
            player_->waitForFinished(5000);
        }
        player_.reset();
        runtime_.reset();
    }

    void cleanupTestCase() {
        // QTemporaryDir removes only names that are UTF-8.
        ::unlink(pathToBytes(secondPath()).constData());
        connection_.reset();
        QDBusConnection::disconnectFromBus(u"mpris-test"_s);
        bus_.kill();
        bus_.waitForFinished(5000);
    }

    // The root interface names the player, and playerctl finds the song
    // with its tag fields, its length and its file.
    void describesThePlayerAndItsSong() {
        startPlayer(u"list.m3u"_s);
        QCOMPARE(playerctl({u"-l"_s}), u"winplay3"_s);
        const QString root = u"org.mpris.MediaPlayer2"_s;
        QCOMPARE(property(root, u"Identity"_s).toString(), u"WinPlay3"_s);
        QCOMPARE(property(root, u"DesktopEntry"_s).toString(), u"winplay3"_s);
        QCOMPARE(property(root, u"CanQuit"_s).toBool(), true);
        QCOMPARE(property(root, u"CanRaise"_s).toBool(), true);
        QCOMPARE(property(root, u"HasTrackList"_s), QVariant(false));
        QCOMPARE(property(root, u"SupportedUriSchemes"_s).toStringList(), QStringList{u"file"_s});
        QCOMPARE(property(root, u"SupportedMimeTypes"_s).toStringList(),
                 (QStringList{u"audio/mpeg"_s, u"audio/x-mpegurl"_s}));
        QCOMPARE(property(playerInterface, u"Rate"_s), QVariant(1.0));
        QCOMPARE(property(playerInterface, u"CanControl"_s), QVariant(true));

        QCOMPARE(metadata(u"xesam:title"_s), u"First Tone"_s);
        QCOMPARE(metadata(u"xesam:artist"_s), u"Test Artist"_s);
        QCOMPARE(metadata(u"xesam:album"_s), u"Tones"_s);
        QCOMPARE(metadata(u"mpris:trackid"_s), u"'"_s + trackPrefix + u"0'"_s);
        QCOMPARE(metadata(u"xesam:url"_s), u"file://"_s + at(u"first.mp3"_s));
        // The decoder's length: 20 s give or take one frame.
        const qint64 length = metadata(u"mpris:length"_s).toLongLong();
        QVERIFY2(qAbs(length - songSeconds * 1000000) <= 26200,
                 qPrintable(QString::number(length)));
        QCOMPARE(property(playerInterface, u"CanGoNext"_s), QVariant(true));
        QCOMPARE(property(playerInterface, u"CanGoPrevious"_s), QVariant(false));

        // A name that is not UTF-8: its bytes escaped in the URL, the file
        // name as the title where the song has no tag.
        QCOMPARE(playerctl({u"next"_s}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(metadata(u"mpris:trackid"_s), u"'"_s + trackPrefix + u"1'"_s,
                                  waitMs);
        QCOMPARE(metadata(u"xesam:title"_s), u"s\u00e9cond.mp3"_s);
        QCOMPARE(metadata(u"xesam:url"_s), u"file://"_s + at(u"s%E9cond.mp3"_s));
        QCOMPARE(metadata(u"xesam:artist"_s), QString());
        QCOMPARE(property(playerInterface, u"CanGoNext"_s), QVariant(false));
        QCOMPARE(property(playerInterface, u"CanGoPrevious"_s), QVariant(true));
    }

    // A song with only an ID3v2 tag is named from it, also while the player
    // stands stopped: the tag is read off the window's thread, and the names
    // are announced.
    void namesASongFromItsId3v2Tag() {
        startPlayer(u"modern.m3u"_s);
        QCOMPARE(playerctl({u"stop"_s}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Stopped"_s, waitMs);
        SignalRecorder recorder;
        QVERIFY(connection_->connect(busName, objectPath, u"org.freedesktop.DBus.Properties"_s,
                                     u"PropertiesChanged"_s, &recorder,
                                     SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        QCOMPARE(playerctl({u"next"_s}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(
            metadataMap(recorder.lastChange(u"Metadata"_s)).value(u"xesam:title"_s).toString(),
            u"Modern Tone"_s, waitMs);
        const QVariantMap announced = metadataMap(recorder.lastChange(u"Metadata"_s));
        QCOMPARE(announced.value(u"xesam:artist"_s).toStringList(), QStringList{u"Tag Two"_s});
        QCOMPARE(metadata(u"xesam:title"_s), u"Modern Tone"_s);
        QCOMPARE(metadata(u"xesam:url"_s), u"file://"_s + at(u"id3v2.mp3"_s));
    }

    // playerctl's commands act on the player as its buttons and sliders do.
    void commandsActOnThePlayer() {
        startPlayer(u"list.m3u"_s);
        QCOMPARE(playerctl({u"play-pause"_s}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Paused"_s, waitMs);
        const double paused = position();
        QTest::qWait(600);
        QCOMPARE(position(), paused);
        playerctl({u"play-pause"_s});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Playing"_s, waitMs);

        playerctl({u"position"_s, u"12"_s});
        const double sought = position();
        QVERIFY2(sought >= 12 && sought < 14, qPrintable(QString::number(sought)));
        // Play while playing changes nothing; Pause pauses.
        playerctl({u"play"_s});
        QCOMPARE(playerctl({u"status"_s}), u"Playing"_s);
        QCOMPARE(metadata(u"mpris:trackid"_s), u"'"_s + trackPrefix + u"0'"_s);
        playerctl({u"pause"_s});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Paused"_s, waitMs);

        playerctl({u"next"_s});
        QTRY_COMPARE_WITH_TIMEOUT(metadata(u"xesam:title"_s), u"s\u00e9cond.mp3"_s, waitMs);
        QCOMPARE(playerctl({u"status"_s}), u"Playing"_s);
        playerctl({u"previous"_s});
        QTRY_COMPARE_WITH_TIMEOUT(metadata(u"xesam:title"_s), u"First Tone"_s, waitMs);
        playerctl({u"stop"_s});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Stopped"_s, waitMs);
        playerctl({u"play"_s});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Playing"_s, waitMs);

        // The volume is the slider's place, in its steps of one hundredth.
        playerctl({u"volume"_s, u"0.5"_s});
        QCOMPARE(playerctl({u"volume"_s}), u"0.500000"_s);
        playerctl({u"volume"_s, u"0.333"_s});
        QCOMPARE(playerctl({u"volume"_s}), u"0.330000"_s);
    }

    // Every change of status, song, volume and where the list stands is
    // announced, and a seek sends Seeked.
    void announcesChanges() {
        startPlayer(u"list.m3u"_s);
        SignalRecorder recorder;
        QVERIFY(connection_->connect(busName, objectPath, u"org.freedesktop.DBus.Properties"_s,
                                     u"PropertiesChanged"_s, &recorder,
                                     SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(connection_->connect(busName, objectPath, playerInterface, u"Seeked"_s, &recorder,
                                     SLOT(seeked(qlonglong))));

        playerctl({u"next"_s});
        QTRY_COMPARE_WITH_TIMEOUT(
            metadataMap(recorder.lastChange(u"Metadata"_s)).value(u"xesam:title"_s).toString(),
            u"s\u00e9cond.mp3"_s, waitMs);
        const QVariantMap second = metadataMap(recorder.lastChange(u"Metadata"_s));
        QCOMPARE(second.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
                 trackPrefix + u"1"_s);
        QCOMPARE(second.value(u"xesam:url"_s).toString(), u"file://"_s + at(u"s%E9cond.mp3"_s));
        QCOMPARE(recorder.lastChange(u"CanGoNext"_s), QVariant(false));
        QCOMPARE(recorder.lastChange(u"CanGoPrevious"_s), QVariant(true));

        playerctl({u"pause"_s});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lastChange(u"PlaybackStatus"_s).toString(), u"Paused"_s,
                                  waitMs);
        playerctl({u"volume"_s, u"0.25"_s});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.lastChange(u"Volume"_s), QVariant(0.25), waitMs);

        playerctl({u"position"_s, u"3"_s});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.seeks, QList<qlonglong>{3000000}, waitMs);
        // Relative: Seek by an offset, kept inside the song at its start.
        playerctl({u"position"_s, u"10-"_s});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.seeks, (QList<qlonglong>{3000000, 0}), waitMs);
    }

    // A URL from the bus opens only a local file; a position for another
    // entry or outside the song is ignored.
    void takesBusInputAsData() {
        startPlayer(u"list.m3u"_s);
        const QStringList refused = {
            u"http://example.org/first.mp3"_s,
            u"file://elsewhere.example.org"_s + at(u"second.mp3"_s),
            u"file://"_s + at(u"first.mp3?x=1"_s),
            at(u"first.mp3"_s),
            u"file:///tmp/a%00b.mp3"_s,
            u"sh -c 'touch /tmp/x'"_s,
        };
        for (const QString& uri : refused) {
            const QDBusMessage reply = call(playerInterface, u"OpenUri"_s, {uri});
            QVERIFY2(reply.errorName() == u"org.freedesktop.DBus.Error.InvalidArgs"_s,
                     qPrintable(uri));
        }
        QCOMPARE(metadata(u"xesam:title"_s), u"First Tone"_s);

        playerctl({u"position"_s, u"2"_s});
        const auto setPosition = [this](const QString& track, qlonglong microseconds) {
            return call(playerInterface, u"SetPosition"_s,
                        {QVariant::fromValue(QDBusObjectPath(track)), microseconds});
        };
        QCOMPARE(setPosition(trackPrefix + u"1"_s, 15000000).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(setPosition(trackPrefix + u"0"_s, 25000000).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(setPosition(trackPrefix + u"0"_s, -1).type(), QDBusMessage::ReplyMessage);
        QVERIFY2(position() < 8, qPrintable(QString::number(position())));

        // A song by a name that is not UTF-8, and a playlist, through the URL.
        QCOMPARE(playerctl({u"open"_s, u"file://"_s + at(u"s%E9cond.mp3"_s)}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(metadata(u"xesam:title"_s), u"s\u00e9cond.mp3"_s, waitMs);
        QCOMPARE(metadata(u"mpris:trackid"_s), u"'"_s + trackPrefix + u"0'"_s);
        QCOMPARE(property(playerInterface, u"CanGoNext"_s), QVariant(false));
        playerctl({u"open"_s, u"file://"_s + at(u"list.m3u"_s)});
        QTRY_COMPARE_WITH_TIMEOUT(metadata(u"xesam:title"_s), u"First Tone"_s, waitMs);
        QCOMPARE(property(playerInterface, u"CanGoNext"_s), QVariant(true));
    }

    void quitEndsThePlayer() {
        startPlayer(u"list.m3u"_s);
        QCOMPARE(call(u"org.mpris.MediaPlayer2"_s, u"Quit"_s).type(), QDBusMessage::ReplyMessage);
        QVERIFY(player_->waitForFinished(waitMs));
        QCOMPARE(player_->exitStatus(), QProcess::NormalExit);
        QCOMPARE(player_->exitCode(), 0);
        QCOMPARE(playerctl({u"status"_s}), QString());
    }

    // With no session bus, or the name held by another player, the player
    // plays all the same; only the second says one line about the name.
    void playsWithoutTheBus_data() {
        QTest::addColumn<bool>("bus");
        QTest::newRow("no session bus") << false;
        QTest::newRow("name held by another player") << true;
    }
    void playsWithoutTheBus() {
        QFETCH(bool, bus);
        if (bus)
            startPlayer(u"list.m3u"_s);
        QTemporaryDir runtime;
        QProcess other;
        QProcessEnvironment env = environment(privateFolder(runtime));
        const QString wav = at(u"other.wav"_s);
        QFile::remove(wav);
        env.insert(u"WINPLAY3_OUTPUT"_s, u"wav:"_s + wav);
        if (!bus)
            env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        other.setProcessEnvironment(env);
        other.setWorkingDirectory(dir_.path());
        other.start(QStringLiteral(WINPLAY3_EXECUTABLE), {u"short.mp3"_s});
        QVERIFY(other.waitForStarted());
        // The half-second song plays out into the WAV file.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(wavFrames(readFile(wav)) - toneRate / 2) <= frameSamples,
                                 waitMs);
        other.kill();
        other.waitForFinished(5000);
        QStringList notes;
        for (const QByteArray& line : other.readAllStandardError().split('\n'))
            if (line.startsWith("winplay3"))
                notes.append(QString::fromUtf8(line));
        if (bus) {
            QCOMPARE(notes.size(), 1);
            QVERIFY2(notes.first().contains(busName + u" is taken"_s), qPrintable(notes.first()));
            QCOMPARE(metadata(u"xesam:title"_s), u"First Tone"_s);
        } else {
            QCOMPARE(notes, QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(MprisTest)
#include "tst_mpris.moc"
