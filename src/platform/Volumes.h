#pragma once

#include <QString>
#include <QStringList>

namespace tm2 {

// The "drives" of this machine: root folders of the mounted volumes of real
// file systems, each once, "/" first and the rest in name order.
QStringList driveRoots();

// The root folder of the volume that holds `path`; empty when the path
// lies on no volume that can be asked.
QString driveRootOf(const QString& path);

} // namespace tm2
