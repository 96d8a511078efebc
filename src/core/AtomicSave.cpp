#include "core/AtomicSave.h"

#include <QSaveFile>

namespace tm2 {

bool saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(fileName);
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
