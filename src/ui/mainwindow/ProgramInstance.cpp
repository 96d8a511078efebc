/*
 * Keeps one program per settings file. At start-up the program tries to hand its files over a
 * local socket named after the settings file's path, and if no program answers it listens on that
 * socket itself. Received file lists queue in waiting_ and reach the main window from a timer,
 * never from inside the socket's signal. Delivery waits while no modal dialog, popup or gather
 * hold is active. When the window unloads, the window pointer is cleared and anything still queued
 * is dropped.
 */
#include "ui/mainwindow/ProgramInstance.h"

#include "core/SingleInstance.h"
#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "core/fs/Paths.h"
#include "core/settings/SettingsLocation.h"
#include "ui/mainwindow/GatherHold.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDataStream>

#include <cstdio>

namespace tm2 {

namespace {

// Sender and receiver must use the same stream version, or takeMessage cannot decode the list.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;
// How often files that wait for a busy window try again.
constexpr int retryMs = 200;

bool windowBusy() {
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr || GatherHold::anyHeld();
}

} // namespace

QString settingsSocketName(const QString& settingsFile) {
    const QString absolute = absoluteCleanPath(settingsFile);
    const QString folder = absoluteFolderOf(absolute);
    const QString name = absolute.mid(absolute.lastIndexOf(u'/') + 1);
    // The folder is made canonical when that succeeds; otherwise the cleaned folder is used, and
    // the file name is kept as given.
    const QString file = folderFilePath(canonicalPath(folder).value_or(folder), name);
    const QByteArray hash = QCryptographicHash::hash(pathToBytes(file), QCryptographicHash::Sha256);
    // The SHA-256 hex string is cut to its first 32 characters, so every name is 32 hex digits
    // followed by ".socket".
    return QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".socket");
}

ProgramInstance::ProgramInstance(QObject* parent) : QObject(parent) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &ProgramInstance::deliverWhenFree);
}

ProgramInstance::~ProgramInstance() = default;

bool ProgramInstance::handOver(const QStringList& startFiles) {
    const InstanceFolder folder =
        instanceFolder(QStringLiteral("tumblemix2"), QStringLiteral("tumblemix2"));
    // An empty path means no private folder could be had; refusal holds the reason given.
    if (folder.path.isEmpty()) {
        std::fprintf(stderr,
                     "tumblemix2: no private folder for the program's socket (%s); "
                     "this program runs on its own\n",
                     qPrintable(folder.refusal));
        return false;
    }
    const QString settingsFile = settingsLocation(configEnvironment()).filePath;
    // This object is the socket's Qt parent and deletes it with itself.
    instance_ =
        new SingleInstance(folderFilePath(folder.path, settingsSocketName(settingsFile)), this);
    connect(instance_, &SingleInstance::messageReceived, this, &ProgramInstance::takeMessage);

    QList<QByteArray> files;
    for (const QString& path : startFiles)
        // Made absolute only: the receiving program cleans the path as it
        // cleans its own start files.
        files.append(absolutePathBytes(pathToBytes(path)));
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << files;
    // HandedOver means a running program took the files. Listening means none answered and this
    // one now serves later starts. Failed means none could be reached, so this process runs on its
    // own.
    switch (instance_->start(message)) {
    case SingleInstance::Start::HandedOver:
        return true;
    case SingleInstance::Start::Failed:
        std::fprintf(stderr, "tumblemix2: cannot reach the program using %s (%s)\n",
                     pathToBytes(settingsFile).constData(), qPrintable(instance_->failure()));
        return false;
    case SingleInstance::Start::Listening:
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

void ProgramInstance::deliverTo(MainWindow& window) {
    window_ = &window;
    // Files that come while the program ends are not added.
    connect(&window, &MainWindow::unloaded, this, [this] {
        window_ = nullptr;
        waiting_.clear();
    });
    deliverWhenFree();
}

void ProgramInstance::takeMessage(const QByteArray& message) {
    QDataStream stream(message);
    stream.setVersion(streamVersion);
    QList<QByteArray> files;
    stream >> files;
    // A message that does not decode as a list of byte arrays is dropped whole.
    if (stream.status() != QDataStream::Ok)
        return;
    QStringList paths;
    for (const QByteArray& file : files)
        paths.append(pathFromBytes(file));
    waiting_.append(paths);
    // Not from inside the socket's signal: adding may run a gather.
    retry_.start(0);
}

void ProgramInstance::deliverWhenFree() {
    // delivering_ keeps a call made during a gather's event processing from starting a second
    // loop; the running loop picks up lists that arrived meanwhile.
    if (!window_ || waiting_.isEmpty() || delivering_)
        return;
    if (windowBusy()) {
        // Tries again every 200 ms until no dialog, popup or gather hold is active.
        retry_.start(retryMs);
        return;
    }
    delivering_ = true;
    // A gather lets events run, so more lists may come meanwhile.
    while (!waiting_.isEmpty() && window_) {
        const QStringList files = waiting_.takeFirst();
        // An empty list adds nothing but still leads to the window being brought to the front
        // below.
        if (!files.isEmpty())
            window_->addStartFiles(files);
    }
    // window_ becomes null if the window unloaded during delivery, and then nothing is raised.
    if (window_)
        window_->bringToFront();
    delivering_ = false;
}

} // namespace tm2
