#include "support/Fixtures.h"
#include "support/ProcessStatus.h"
#include "support/SettingsFileBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

// After every Qt header: Xlib and ICElib define macros (Bool, Status) that
// Qt's headers must not see.
#include "support/XServer.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// libICE's switch to leave a transport out of IceListenForConnections.
extern "C" int _IceTransNoListen(const char* protocol);

using namespace tm2::test;

namespace {

const QByteArray mainWindowTitle = "Orvanel Tumblemix 2.00 - Beta 5";

// A session manager of the test's own (XSMP over a local ICE socket): it
// takes one client and asks it to save as a logout does.
class SessionManager {
public:
    ~SessionManager() {
        notifiers_.clear();
        if (client_ != nullptr)
            SmsCleanUp(client_);
        for (IceConn connection : connections_)
            close(connection);
        if (listeners_ != nullptr)
            IceFreeListenObjs(listenerCount_, listeners_);
    }

    // Empty when listening, else what failed.
    QString listen() {
        char error[256] = {};
        if (!SmsInitialize("tm2test", "1.0", &SessionManager::newClient, this, acceptAnyHost,
                           sizeof error, error))
            return QString::fromLocal8Bit(error);
        // A client gone mid-talk is the test's to see, not a reason for
        // libICE to end the test program.
        IceSetIOErrorHandler([](IceConn) {});
        _IceTransNoListen("tcp");
        if (!IceListenForConnections(&listenerCount_, &listeners_, sizeof error, error))
            return QString::fromLocal8Bit(error);
        QByteArrayList ids;
        for (int i = 0; i < listenerCount_; ++i) {
            IceListenObj listener = listeners_[i];
            IceSetHostBasedAuthProc(listener, acceptAnyHost);
            char* id = IceGetListenConnectionString(listener);
            ids.append(id);
            free(id);
            watch(IceGetListenConnectionNumber(listener), [this, listener] {
                IceAcceptStatus status{};
                IceConn connection = IceAcceptConnection(listener, &status);
                if (connection != nullptr)
                    watchConnection(connection);
            });
        }
        address_ = ids.join(',');
        return {};
    }

    // SESSION_MANAGER for the client.
    QByteArray address() const { return address_; }
    bool hasClient() const { return client_ != nullptr; }
    bool saveDone() const { return saveDone_; }
    bool savedWell() const { return savedWell_; }

    // What a logout sends first: save everything, the session is ending,
    // no interaction.
    void askToSave() {
        saveDone_ = false;
        SmsSaveYourself(client_, SmSaveBoth, True, SmInteractStyleNone, False);
    }
    void askToDie() { SmsDie(client_); }

private:
    void watch(int fd, std::function<void()> handler) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, std::move(handler));
        notifiers_.push_back(std::move(notifier));
    }

    void watchConnection(IceConn connection) {
        auto notifier = std::make_unique<QSocketNotifier>(IceConnectionNumber(connection),
                                                          QSocketNotifier::Read);
        QSocketNotifier* watching = notifier.get();
        QObject::connect(watching, &QSocketNotifier::activated, [this, connection, watching] {
            if (IceProcessMessages(connection, nullptr, nullptr) != IceProcessMessagesIOError)
                return;
            watching->setEnabled(false);
            connections_.removeOne(connection);
            close(connection);
        });
        notifiers_.push_back(std::move(notifier));
        connections_.append(connection);
    }

    static void close(IceConn connection) {
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    }

    // The socket is local and the test's own; libICE frees the name.
    static Bool acceptAnyHost(char* /*hostName*/) { return True; }

    static Status newClient(SmsConn connection, SmPointer data, unsigned long* mask,
                            SmsCallbacks* callbacks, char** /*failureReason*/) {
        *callbacks = {};
        callbacks->register_client.callback = [](SmsConn client, SmPointer manager,
                                                 char* previousId) -> Status {
            free(previousId);
            char* id = SmsGenerateClientID(client);
            char fallback[] = "1tm2test";
            SmsRegisterClientReply(client, id != nullptr ? id : fallback);
            free(id);
            static_cast<SessionManager*>(manager)->client_ = client;
            return 1;
        };
        callbacks->interact_request.callback = [](SmsConn client, SmPointer, int) {
            SmsInteract(client);
        };
        callbacks->interact_done.callback = [](SmsConn, SmPointer, Bool) {};
        callbacks->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool,
                                                       Bool) {};
        callbacks->save_yourself_phase2_request.callback = [](SmsConn client, SmPointer) {
            SmsSaveYourselfPhase2(client);
        };
        callbacks->save_yourself_done.callback = [](SmsConn, SmPointer manager, Bool success) {
            auto* self = static_cast<SessionManager*>(manager);
            self->saveDone_ = true;
            self->savedWell_ = success != 0;
        };
        callbacks->close_connection.callback = [](SmsConn client, SmPointer manager, int count,
                                                  char** reasons) {
            SmFreeReasons(count, reasons);
            SmsCleanUp(client);
            static_cast<SessionManager*>(manager)->client_ = nullptr;
        };
        callbacks->set_properties.callback = [](SmsConn, SmPointer, int count, SmProp** props) {
            for (int i = 0; i < count; ++i)
                SmFreeProperty(props[i]);
            free(props);
        };
        callbacks->delete_properties.callback = [](SmsConn, SmPointer, int count, char** names) {
            for (int i = 0; i < count; ++i)
                free(names[i]);
            free(names);
        };
        callbacks->get_properties.callback = [](SmsConn client, SmPointer) {
            SmsReturnProperties(client, 0, nullptr);
        };
        for (auto* slot :
             {&callbacks->register_client.manager_data, &callbacks->interact_request.manager_data,
              &callbacks->interact_done.manager_data,
              &callbacks->save_yourself_request.manager_data,
              &callbacks->save_yourself_phase2_request.manager_data,
              &callbacks->save_yourself_done.manager_data,
              &callbacks->close_connection.manager_data, &callbacks->set_properties.manager_data,
              &callbacks->delete_properties.manager_data, &callbacks->get_properties.manager_data})
            *slot = data;
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
                SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask |
                SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
        Q_UNUSED(connection);
        return 1;
    }

    int listenerCount_ = 0;
    IceListenObj* listeners_ = nullptr;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    QList<IceConn> connections_;
    QByteArray address_;
    SmsConn client_ = nullptr;
    bool saveDone_ = false;
    bool savedWell_ = false;
};

// A working folder with a settings file whose rewrite shows: a song that is
// gone is dropped from the remembered playlist when the program saves.
struct Workplace {
    QTemporaryDir dir;
    QString song;
    QString settingsFile;

    explicit Workplace() {
        song = dir.filePath(QStringLiteral("kept song.mp3"));
        writeFile(song, songBytes(4000));
        settingsFile = dir.filePath(QStringLiteral("tumblemix2.ini"));
        writeFile(settingsFile,
                  settings({song, dir.filePath(QStringLiteral("gone.mp3")), song}).text());
    }

    SettingsFileBuilder settings(const QStringList& songs) const {
        SettingsFileBuilder builder;
        builder.set(&tm2::Settings::AutoClear, 1)
            .windowPosition(1200, 2400)
            .set(&tm2::Settings::Show3, 0)
            .lastPath(dir.path())
            .songs(songs);
        return builder;
    }
    // What a save writes: the file as given, less the song that is gone.
    QByteArray savedText() const { return settings({song, song}).text(); }
};

// The program in `place`'s folder on `server`; its standard error is kept.
enum class HangUp { Default, Ignored };
void startProgram(QProcess& program, const Workplace& place, const XServer& server,
                  const QByteArray& sessionManager = {}, HangUp hangUp = HangUp::Default) {
    program.setWorkingDirectory(place.dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.name()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("SESSION_MANAGER"));
    // What Qt's X11 platform keeps to the end is no leak of the program's.
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=" QT_TESTCASE_SOURCEDIR "/support/lsan-x11.supp"));
    if (!sessionManager.isEmpty())
        env.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLatin1(sessionManager));
    program.setProcessEnvironment(env);
    // A hang-up ignored by whoever runs the tests would be inherited.
    if (hangUp == HangUp::Ignored)
        program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    else
        program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
    program.start(QStringLiteral(TM2_EXECUTABLE), {});
}

// Waits until the program shows its main window; false when it ended first
// (its standard error is printed) or took too long.
bool waitForMainWindow(QProcess& program, const XServer& server) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        if (program.state() != QProcess::Running) {
            qWarning("%s", program.readAllStandardError().constData());
            return false;
        }
        // A connection for each look, so that none is open when the test
        // kills the server.
        if (XView(server.name()).showsUnframed(program.processId(), mainWindowTitle))
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace

// Each test has an X server of its own without a window manager, so that a
// window stands where the program puts it; killing the server is the
// display going away.
class SessionEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A client gone mid-talk must fail the session manager's write, not
        // end the test.
        ::signal(SIGPIPE, SIG_IGN);
        // The program's windows may vanish between a look's calls.
        XSetErrorHandler(quietXErrors);
    }

    void hangUpClosesAndSaves() {
        Workplace place;
        XServer server;
        QCOMPARE(server.start(XServer::WindowManager::Absent), QString());
        QProcess program;
        startProgram(program, place, server);
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QVERIFY(waitForMainWindow(program, server));

        ::kill(static_cast<pid_t>(program.processId()), SIGHUP);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(readFile(place.settingsFile), place.savedText());
    }

    // Started with hang-ups ignored (nohup), the program keeps ignoring them.
    void ignoredHangUpStaysIgnored() {
        Workplace place;
        XServer server;
        QCOMPARE(server.start(XServer::WindowManager::Absent), QString());
        QProcess program;
        startProgram(program, place, server, {}, HangUp::Ignored);
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QVERIFY(waitForMainWindow(program, server));
        QVERIFY(inSignalSet(program.processId(), "SigIgn:", SIGHUP));
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(30000));
    }

    // The X server goes away under the program: it ends, and the settings
    // file is written before it does.
    void lostDisplaySaves() {
        Workplace place;
        XServer server;
        QCOMPARE(server.start(XServer::WindowManager::Absent), QString());
        QProcess program;
        startProgram(program, place, server);
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QVERIFY(waitForMainWindow(program, server));
        // The position timer has ticked.
        QTest::qWait(1500);

        server.kill();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // Memory faults on the way out would show here. (What the program
        // still holds when exit() ends it mid-loop is no fault.)
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(!errors.contains("ERROR: AddressSanitizer") && !errors.contains("runtime error"),
                 errors.constData());
        QCOMPARE(readFile(place.settingsFile), place.savedText());
        // Only the settings file: no new file left beside it.
        QCOMPARE(QDir(place.dir.path()).entryList(QDir::Files).size(), 2);
    }

    // Asked by the session manager to save at logout, the program writes
    // the settings file and goes on running; told to end, it closes.
    void sessionManagerSaveRequest() {
        Workplace place;
        XServer server;
        QCOMPARE(server.start(XServer::WindowManager::Absent), QString());
        SessionManager manager;
        const QString failure = manager.listen();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QProcess program;
        startProgram(program, place, server, manager.address());
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(manager.hasClient(), 30000);
        QVERIFY(waitForMainWindow(program, server));

        manager.askToSave();
        QTRY_VERIFY_WITH_TIMEOUT(manager.saveDone(), 30000);
        QVERIFY(manager.savedWell());
        QCOMPARE(readFile(place.settingsFile), place.savedText());
        QVERIFY(!program.waitForFinished(500));

        manager.askToDie();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(readFile(place.settingsFile), place.savedText());
    }
};

QTEST_GUILESS_MAIN(SessionEndTest)
#include "tst_sessionend.moc"
