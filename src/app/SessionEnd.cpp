#include "app/SessionEnd.h"

#include "platform/SaveAtExit.h"
#include "ui/mainwindow/MainWindow.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace tm2 {

void saveSettingsAtSessionEnd(MainWindow& window) {
    saveAtExit([&window] { window.saveForSessionEnd(); });
    // Shut-down has saved; and a window that is gone can save nothing.
    QObject::connect(&window, &MainWindow::unloaded, [] { cancelSaveAtExit(); });
    QObject::connect(&window, &QObject::destroyed, [] { cancelSaveAtExit(); });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.saveForSessionEnd(); });
}

} // namespace tm2
