#include "winplay3/PlayerSocket.h"

#include "core/Paths.h"

#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace tm2::winplay3 {

InstanceFolder playerSocketFolder() {
    return instanceFolder(QString(), QStringLiteral("winplay3"));
}

QString playerSocketPath(const QString& folder) {
    return folderFilePath(folder, QStringLiteral("winplay3.socket"));
}

QByteArray absoluteArgument(const QByteArray& argument) {
    if (argument.isEmpty() || argument.startsWith('/'))
        return argument;
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return QByteArray(folder ? folder.get() : "") + '/' + argument;
}

} // namespace tm2::winplay3
