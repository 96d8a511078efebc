// winplay3: the player Tumblemix 2 hands its playlists to.
//
//   winplay3 [--minimized] [PLAYLIST.m3u | SONG.mp3]
//
// One player runs per user: a later start hands its argument to the running
// player, which plays it instead, and ends. Where the user has no private
// folder for the socket, every start plays on its own. WINPLAY3_OUTPUT
// selects the output ("null", "wav:PATH"; the sound device when unset).
// On the session bus it is org.mpris.MediaPlayer2.winplay3, for the
// desktop's media keys and sound menu.

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "winplay3/MprisService.h"
#include "winplay3/PlayerSocket.h"
#include "winplay3/PlayerWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

using namespace tm2;
using namespace tm2::winplay3;

namespace {

void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("The player Tumblemix 2 hands its playlists to. One player runs per\n"
                       "user: a later start hands its argument to the running player."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        QCommandLineOption(QStringLiteral("minimized"), QStringLiteral("Start minimised.")));
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("An M3U playlist or a single song to play."),
                                 QStringLiteral("[PLAYLIST.m3u | SONG.mp3]"));
}

// A "--name" option the parser does not know. Qt's own options, which
// QApplication takes later, are spelt with one dash.
QString unknownLongOption(const QCommandLineParser& parser, const QStringList& arguments) {
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString& argument : arguments.sliced(1)) {
        if (argument == QStringLiteral("--"))
            break;
        if (!argument.startsWith(QStringLiteral("--")))
            continue;
        QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
        if (unknown.contains(name))
            return name;
    }
    return {};
}

// "--help", "--help-all", "--version" and an unknown "--name" are answered
// before the display is touched, so they work where there is none.
void answerQuestionsAndExit(int argc, char** argv) {
    QCommandLineParser parser;
    describeCommandLine(parser);
    const QStringList arguments = argumentsFromBytes(argc, argv);
    parser.parse(arguments);
    const QString unknown = unknownLongOption(parser, arguments);
    if (!unknown.isEmpty()) {
        std::fprintf(stderr, "%s: Unknown option '%s'.\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(unknown));
        std::exit(EXIT_FAILURE);
    }
    const bool help = parser.isSet(QStringLiteral("help"));
    const bool helpAll = parser.isSet(QStringLiteral("help-all"));
    const bool version = parser.isSet(QStringLiteral("version"));
    if (!help && !helpAll && !version)
        return;
    // The answers name the program as it was started, which they ask the
    // application object for.
    int count = argc;
    QCoreApplication app(count, argv);
    if (help)
        parser.showHelp(0);
    if (version)
        parser.showVersion();
    // "--help-all", which lists Qt's options too, is the parser's own to answer.
    parser.process(arguments);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("winplay3"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TM2_VERSION));
    answerQuestionsAndExit(argc, argv);

    // WM_CLASS is "winplay3" whatever name the program was started by.
    qputenv("RESOURCE_NAME", "winplay3");
    QApplication app(argc, argv);
    // Shown only where Qt's SVG icon engine is installed.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/winplay3.svg")));

    // Qt has taken its own options out of argv; an unknown option ends the
    // program here with a note. The file name keeps its bytes.
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(argumentsFromBytes(argc, argv));
    const bool minimized = parser.isSet(QStringLiteral("minimized"));
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("usage: winplay3 [--minimized] [PLAYLIST.m3u | SONG.mp3]\n", stderr);
        return 2;
    }
    const QByteArray argument = files.isEmpty() ? QByteArray() : pathToBytes(files.first());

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
                             window.open(pathFromBytes(handed));
                     });
    // The desktop's media controls. Without a session bus the player plays
    // all the same, and says nothing of it.
    MprisService mpris(window);
    if (mpris.publish(QDBusConnection::sessionBus()) == MprisService::Outcome::NameTaken)
        std::fprintf(stderr,
                     "winplay3: %s is taken on the session bus; media keys reach "
                     "the player that holds it\n",
                     MprisService::busName);
    if (minimized)
        window.showMinimized();
    else
        window.show();
    if (!argument.isEmpty())
        window.open(pathFromBytes(argument));
    return QApplication::exec();
}
