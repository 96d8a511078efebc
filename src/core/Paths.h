#pragma once

#include <QString>
#include <QStringView>

namespace tm2 {

// The full path of a file in a folder: one "/" between them, none added
// when the folder already ends in one.
QString folderFilePath(const QString& folder, const QString& fileName);

// A song file of the selector's list: the name's last three characters are
// "mp3", in any letter case; every other listed file is a playlist.
bool isSongFileName(QStringView name);

} // namespace tm2
