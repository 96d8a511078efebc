#pragma once

// For the window tests alone: it needs the main window's library.

#include "support/Fixtures.h"
#include "ui/mainwindow/MainWindow.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tm2::test {

// A work folder of the test's own, made the current folder (where a main
// window finds its settings file) for the fixture's lifetime, and main
// windows made there with their messages noted as "title|text".
class MainWindowFixture {
public:
    MainWindowFixture() : startFolder_(QDir::currentPath()) {
        if (!dir.isValid() || !QDir::setCurrent(dir.path()))
            qFatal("no work folder for the main window");
    }
    ~MainWindowFixture() { QDir::setCurrent(startFolder_); }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Notes the window's messages here; the window must not outlive the
    // fixture.
    void noteMessages(MainWindow& window) {
        window.setMessageSink([this](const QString& text, const QString& title) {
            messages.append(title + QLatin1Char('|') + text);
        });
    }

    // A window that has not loaded, its messages noted.
    std::unique_ptr<MainWindow> makeWindow() {
        auto window = std::make_unique<MainWindow>();
        noteMessages(*window);
        return window;
    }

    // Loads `window` from `settings`, written into the work folder.
    void load(MainWindow& window, const QByteArray& settings) {
        writeFile(path(QStringLiteral("tumblemix2.ini")), settings);
        window.load([] {});
    }

    // A window loaded from `settings`, its messages noted.
    std::unique_ptr<MainWindow> loadWith(const QByteArray& settings) {
        auto window = makeWindow();
        load(*window, settings);
        return window;
    }

    QTemporaryDir dir;
    QStringList messages;

private:
    QString startFolder_;
};

} // namespace tm2::test
