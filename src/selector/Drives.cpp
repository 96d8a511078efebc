/*
 * Supplies a one-drive Drives whose only root is "/", which holds every path beginning with "/";
 * relative paths lie on no drive.
 */
#include "selector/Drives.h"

namespace tm2 {

namespace {

class RootFolderOnly final : public Drives {
public:
    QStringList roots() const override { return {QStringLiteral("/")}; }
    QString rootOf(const QString& path) const override {
        return path.startsWith(u'/') ? QStringLiteral("/") : QString();
    }
};

} // namespace

const Drives& rootFolderOnly() {
    static const RootFolderOnly drives;
    return drives;
}

} // namespace tm2
