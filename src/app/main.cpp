#include "app/SessionEnd.h"
#include "core/ProgramVersion.h"
#include "core/fs/PathCodec.h"
#include "platform/DisplayPlatform.h"
#include "platform/FreedesktopTrash.h"
#include "platform/MprisPlayerWindows.h"
#include "platform/ProcessLauncher.h"
#include "platform/TerminationRequests.h"
#include "platform/Volumes.h"
#include "platform/X11PlayerWindows.h"
#include "player/PlayerFolder.h"
#include "ui/dialogs/SplashWindow.h"
#include "ui/look/AppIcon.h"
#include "ui/look/Look.h"
#include "ui/look/TrayPictures.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramInstance.h"
#include "ui/widgets/SystemTrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace {

void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("A playlist manager for MP3 files. It plays nothing itself: it hands\n"
                       "its playlists to a player program."));
    parser.addHelpOption();
    parser.addVersionOption();
    // A benchmarking aid: the program ends as soon as the main window has
    // been shown and painted, so that start-up can be timed from outside.
    QCommandLineOption quitWhenShown(QStringLiteral("quit-when-shown"));
    quitWhenShown.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quitWhenShown);
    // A testing aid where no input can be sent from outside (a Wayland
    // compositor): the push button of this object name is clicked once, as
    // soon as the main window has been shown.
    QCommandLineOption clickWhenShown(QStringLiteral("click-when-shown"), QString(),
                                      QStringLiteral("object name"));
    clickWhenShown.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(clickWhenShown);
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Songs, folders and M3U playlists to add to the "
                                                "playlist once the program has started."),
                                 QStringLiteral("[FILE...]"));
}

// "--help" and "--version" print their answer and end the program before
// any window, the splash window or the settings file is touched, and without
// a display. Qt's own options, unknown here, are left for QApplication.
void answerQuestionsAndExit(int argc, char** argv) {
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.parse(tm2::argumentsFromBytes(argc, argv));
    const bool help = parser.isSet(QStringLiteral("help"));
    if (!help && !parser.isSet(QStringLiteral("version")))
        return;
    // The help text names the program as it was started, which it asks
    // the application object for.
    int count = argc;
    QCoreApplication app(count, argv);
    if (help)
        parser.showHelp(0);
    parser.showVersion();
}

// Runs `action` once, after the window's first expose has been painted.
void onceShown(QWidget& window, std::function<void()> action) {
    class ExposeWatch : public QObject {
    public:
        ExposeWatch(std::function<void()> action, QObject* parent)
            : QObject(parent), action_(std::move(action)) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (action_ && event->type() == QEvent::Expose &&
                static_cast<QWindow*>(watched)->isExposed())
                QMetaObject::invokeMethod(qApp, std::exchange(action_, {}), Qt::QueuedConnection);
            return false;
        }

    private:
        std::function<void()> action_;
    };
    window.winId(); // makes the window handle the watch sits on
    window.windowHandle()->installEventFilter(new ExposeWatch(std::move(action), &window));
}

// Ends the program once the window has been shown; the settings file is
// left as it was.
void quitOnceShown(QWidget& window) {
    onceShown(window, [] { std::_Exit(0); });
}

// Clicks the window's push button `name` once the window has been shown.
void clickOnceShown(QWidget& window, const QString& name) {
    onceShown(window, [&window, name] {
        if (auto* button = window.findChild<QAbstractButton*>(name))
            button->click();
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Tumblemix 2"));
    QCoreApplication::setApplicationVersion(tm2::programVersion());
    answerQuestionsAndExit(argc, argv);

    // A write past the file size limit must fail like any other write
    // (the tag writer and the settings file report or survive that),
    // not end the program with the session unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // The player's window can be followed only on X11; in a Wayland
    // session that runs on XWayland.
    if (tm2::prefersX11(tm2::currentDisplayEnvironment()))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // Qt has taken its own options out of argv; an unknown option ends the
    // program here with a note.
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(tm2::argumentsFromBytes(argc, argv));
    const QStringList startFiles = parser.positionalArguments();
    // One program for each settings file: a later start hands its files to
    // the running one and ends before any window is shown.
    tm2::ProgramInstance instance;
    if (instance.handOver(startFiles))
        return 0;
    tm2::applyAppLook(app);
    app.setWindowIcon(tm2::applicationIcon());
    // The main window ends the program itself; its dialogs closing must not.
    app.setQuitOnLastWindowClosed(false);

    tm2::SplashWindow splash;
    splash.present();
    tm2::FreedesktopTrash trash;
    // Made before the main window: unloading its tray forms takes their
    // icons out, so the icons must outlive it.
    tm2::X11PlayerWindows x11Windows;
    // Without an X server (Wayland alone) the bundled player is followed
    // over the session bus instead, while it is the configured player.
    const tm2::Settings* settings = nullptr; // the main window's, once it is made
    std::optional<tm2::MprisPlayerWindows> busWindows;
    if (!x11Windows.connected())
        busWindows.emplace(QDBusConnection::sessionBus(), [&settings] {
            return settings != nullptr && tm2::isBundledPlayer(settings->EXENAME);
        });
    tm2::PlayerWindows& playerWindows =
        busWindows ? static_cast<tm2::PlayerWindows&>(*busWindows) : x11Windows;
    tm2::ProcessLauncher launcher;
    tm2::SystemTrayIcon mainIcon(tm2::applicationIcon());
    tm2::SystemTrayIcon playerIcon(tm2::playerTrayPicture());
    const tm2::MountedDrives drives;
    tm2::MainWindow mainWindow;
    settings = &mainWindow.state().settings;
    mainWindow.setTrash(&trash);
    mainWindow.setDrives(drives);
    mainWindow.setPlayerSeams({&playerWindows, &launcher, &mainIcon, &playerIcon});
    tm2::TerminationRequests termination;
    QObject::connect(&termination, &tm2::TerminationRequests::requested, &mainWindow,
                     &QWidget::close);
    // exit() rather than quit(): quit() asks every window to close first,
    // and a dialog that may not be closed would keep the program running.
    bool ended = false;
    QObject::connect(&mainWindow, &tm2::MainWindow::unloaded, &app, [&ended] {
        ended = true;
        QCoreApplication::exit(0);
    });
    if (parser.isSet(QStringLiteral("quit-when-shown")))
        quitOnceShown(mainWindow);
    if (parser.isSet(QStringLiteral("click-when-shown")))
        clickOnceShown(mainWindow, parser.value(QStringLiteral("click-when-shown")));
    mainWindow.load([&splash] { splash.close(); });
    tm2::saveSettingsAtSessionEnd(mainWindow);
    // Files named on the command line join the playlist once the window is
    // up, as if the user had added them; a termination request during a
    // gather closes the window after it.
    if (!ended && !startFiles.isEmpty())
        mainWindow.addStartFiles(startFiles);
    instance.deliverTo(mainWindow);
    // Closed during start-up (a termination request while Setup was open).
    if (ended)
        return 0;
    return app.exec();
}
