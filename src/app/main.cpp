#include "ui/Form1.h"
#include "ui/Form7.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tumblemix 2"));
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    // The main window ends the program itself; its dialogs closing must not.
    app.setQuitOnLastWindowClosed(false);

    tm2::Form7 splash;
    splash.present();
    tm2::Form1 mainWindow;
    mainWindow.load([&splash] { splash.close(); });
    return app.exec();
}
