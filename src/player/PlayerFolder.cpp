#include "player/PlayerFolder.h"

#include "core/Settings.h"
#include "files/ShortPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tm2 {

namespace {

constexpr QLatin1String BundledPlayerName("winplay3");

} // namespace

QString playerFolder(const QString& exeName) {
    const qsizetype lastSlash = exeName.lastIndexOf(u'/');
    if (lastSlash < 0)
        return QStringLiteral("/");
    return exeName.left(lastSlash + 1);
}

QString shortPlayerFolder(const QString& exeName) {
    return ShortPath(playerFolder(exeName));
}

bool isBundledPlayer(const QString& exeName) {
    return exeName.mid(exeName.lastIndexOf(u'/') + 1) == BundledPlayerName;
}

QStringList playerArguments(const QString& exeName, const QString& target) {
    if (isBundledPlayer(exeName))
        return {QStringLiteral("--minimized"), target};
    return {target};
}

QString playerLocationBeside(const QString& programFolder) {
    const QFileInfo player(programFolder + u'/' + BundledPlayerName);
    if (!player.isFile() || !player.isExecutable())
        return Settings{}.EXENAME;
    return player.absoluteFilePath();
}

QString defaultPlayerLocation() {
    if (!QCoreApplication::instance())
        return Settings{}.EXENAME;
    return playerLocationBeside(QCoreApplication::applicationDirPath());
}

} // namespace tm2
