/*
 * Implements the name tests on Qt strings: endings matched in any letter case, except save offers,
 * which match exactly.
 */
#include "core/FileNameRules.h"

namespace tm2 {

bool isSongFileName(QStringView name) {
    return name.endsWith(u"mp3", Qt::CaseInsensitive);
}

bool isCountedPlaylistName(QStringView name) {
    return name.endsWith(u"m3u", Qt::CaseInsensitive);
}

bool isOfferedSaveName(QStringView name, const QStringList& endings) {
    return endings.contains(name.right(3));
}

} // namespace tm2
