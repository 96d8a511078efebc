#include "core/AtomicSave.h"

#include <QFileInfo>
#include <QSaveFile>

namespace tm2 {

bool saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                    WhenNoTemporaryFile fallback) {
    // The new file would take the place of a named pipe, a device or a
    // socket of that name; only a regular file (or a link to one) is
    // replaced.
    if (const QFileInfo target(fileName); target.exists() && !target.isFile())
        return false;
    QSaveFile file(fileName);
    file.setDirectWriteFallback(fallback == WhenNoTemporaryFile::WriteInPlace);
    // Unbuffered: a buffered QSaveFile commits even when flushing its buffer
    // failed, which would replace the old file with a cut one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace tm2
