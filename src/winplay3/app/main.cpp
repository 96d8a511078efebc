// winplay3: the player Tumblemix 2 hands its playlists to.
//
//   winplay3 [--minimized] [PLAYLIST.m3u | SONG.mp3]
//
// One player runs per user: a later start hands its argument to the running
// player, which plays it instead, and ends. Where the user has no private
// folder for the socket, every start plays on its own. WINPLAY3_OUTPUT
// selects the output ("null", "wav:PATH"; the sound device when unset).

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "winplay3/PlayerList.h"
#include "winplay3/PlayerSocket.h"
#include "winplay3/PlayerWindow.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

using namespace tm2;
using namespace tm2::winplay3;

int main(int argc, char** argv) {
    // WM_CLASS is "winplay3" whatever name the program was started by.
    qputenv("RESOURCE_NAME", "winplay3");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("winplay3"));
    // Shown only where Qt's SVG icon engine is installed.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/winplay3.svg")));

    // Qt has taken its own options out of argv; the path stays as bytes.
    bool minimized = false;
    QList<QByteArray> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minimized") == 0)
            minimized = true;
        else
            paths.append(QByteArray(argv[i]));
    }
    if (paths.size() > 1) {
        std::fputs("usage: winplay3 [--minimized] [PLAYLIST.m3u | SONG.mp3]\n", stderr);
        return 2;
    }
    const QByteArray argument = paths.value(0);

    // Nothing is handed to a socket in a folder someone else could control:
    // without a private folder this player plays on its own.
    const InstanceFolder folder = playerSocketFolder();
    SingleInstance instance(playerSocketPath(folder.path));
    if (folder.path.isEmpty()) {
        std::fprintf(stderr, "winplay3: no private folder for the player's socket (%s)\n",
                     qPrintable(folder.refusal));
    } else {
        // The running player opens it from its own working folder.
        const QByteArray handed = argument.isEmpty() ? argument : absolutePathBytes(argument);
        switch (instance.start(handed)) {
        case SingleInstance::Start::HandedOver:
            return 0;
        case SingleInstance::Start::Failed:
            std::fprintf(stderr, "winplay3: cannot reach or become the running player (%s)\n",
                         qPrintable(instance.failure()));
            break; // plays on its own all the same
        case SingleInstance::Start::Listening:
            break;
        }
    }

    PlayerWindow window(outputChoiceFromEnvironment());
    QObject::connect(&instance, &SingleInstance::messageReceived, &window,
                     [&window](const QByteArray& handed) {
                         if (!handed.isEmpty())
                             window.setList(readPlayerArgument(pathFromBytes(handed)));
                     });
    if (minimized)
        window.showMinimized();
    else
        window.show();
    if (!argument.isEmpty())
        window.setList(readPlayerArgument(pathFromBytes(argument)));
    return QApplication::exec();
}
