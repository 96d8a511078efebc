#pragma once

#include <QString>
#include <QStringView>

namespace tm2 {

// The full path of a file in a folder: one "/" between them, none added
// when the folder already ends in one.
QString folderFilePath(const QString& folder, const QString& fileName);

} // namespace tm2
