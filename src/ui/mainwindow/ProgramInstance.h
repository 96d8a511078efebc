#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace tm2 {

class MainWindow;
class SingleInstance;

// The name of the socket that the program using the settings file at
// `settingsFile` listens on: a hash of the file's absolute path, its
// folder's links resolved, so that every name of one file gives one socket.
QString settingsSocketName(const QString& settingsFile);

// One program for each settings file. Two programs on one file would each
// keep their own playlist and the last one closed would write over the
// other's, so a later start on the same file hands its files to the
// program that has it and ends. Programs on different settings files
// (portable copies in different folders) run side by side.
class ProgramInstance : public QObject {
    Q_OBJECT
public:
    explicit ProgramInstance(QObject* parent = nullptr);
    ~ProgramInstance() override;

    // True when a program already runs on the settings file this start
    // would use and has taken `startFiles` (made absolute against this
    // process's working folder): this process then ends without showing a
    // window or touching the settings file. Otherwise this program listens
    // for later starts; without a private folder for the socket it runs on
    // its own, with a note on stderr.
    bool handOver(const QStringList& startFiles);

    // From now on files that later starts hand over join `window`'s
    // playlist as its own start files did, and the window comes to the
    // front; what came during start-up joins now. While a gather runs or a
    // dialog or menu is open the files wait.
    void deliverTo(MainWindow& window);

private:
    void takeMessage(const QByteArray& message);
    void deliverWhenFree();

    SingleInstance* instance_ = nullptr;
    QPointer<MainWindow> window_;
    // File lists in the order they came; an empty one only raises the window.
    QList<QStringList> waiting_;
    QTimer retry_;
    bool delivering_ = false;
};

} // namespace tm2
