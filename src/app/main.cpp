#include "platform/DisplayPlatform.h"
#include "platform/FreedesktopTrash.h"
#include "platform/ProcessLauncher.h"
#include "platform/TerminationRequests.h"
#include "platform/X11PlayerWindows.h"
#include "ui/forms/Form1.h"
#include "ui/forms/Form7.h"
#include "ui/look/Look.h"
#include "ui/look/TrayPictures.h"
#include "ui/widgets/SystemTrayIcon.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv) {
    // A write past the file size limit must fail like any other write
    // (the tag writer and the settings file report or survive that),
    // not end the program with the session unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // The player's window can be followed only on X11; in a Wayland
    // session that runs on XWayland.
    if (tm2::prefersX11(tm2::currentDisplayEnvironment()))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tumblemix 2"));
    tm2::applyAppLook(app);
    app.setWindowIcon(tm2::mainTrayPicture());
    // The main window ends the program itself; its dialogs closing must not.
    app.setQuitOnLastWindowClosed(false);

    tm2::Form7 splash;
    splash.present();
    tm2::FreedesktopTrash trash;
    // Made before the main window: unloading its tray forms takes their
    // icons out, so the icons must outlive it.
    tm2::X11PlayerWindows playerWindows;
    tm2::ProcessLauncher launcher;
    tm2::SystemTrayIcon mainIcon(tm2::mainTrayPicture());
    tm2::SystemTrayIcon playerIcon(tm2::playerTrayPicture());
    tm2::Form1 mainWindow;
    mainWindow.setTrash(&trash);
    mainWindow.setPlayerSeams({&playerWindows, &launcher, &mainIcon, &playerIcon});
    tm2::TerminationRequests termination;
    QObject::connect(&termination, &tm2::TerminationRequests::requested, &mainWindow,
                     &QWidget::close);
    // exit() rather than quit(): quit() asks every window to close first,
    // and a dialog that may not be closed would keep the program running.
    bool ended = false;
    QObject::connect(&mainWindow, &tm2::Form1::unloaded, &app, [&ended] {
        ended = true;
        QCoreApplication::exit(0);
    });
    mainWindow.load([&splash] { splash.close(); });
    // Closed during start-up (a termination request while Setup was open).
    if (ended)
        return 0;
    return app.exec();
}
