#pragma once

#include "selector/Trash.h"

#include <QByteArray>

#include <memory>

namespace tm2 {

// The freedesktop.org trash: the home trash, or the trash folder at the top
// of the file's volume. Never copies across volumes and never deletes.
//
// It goes through GIO, which is loaded on the first move rather than at
// start-up: a session that never deletes a file never loads it. When GIO
// cannot be loaded, every move fails and the file stays where it is.
class FreedesktopTrash final : public Trash {
public:
    // `gioLibrary` names GIO's shared library as the dynamic loader finds it.
    explicit FreedesktopTrash(QByteArray gioLibrary = QByteArrayLiteral("libgio-2.0.so.0"));
    ~FreedesktopTrash() override;
    FreedesktopTrash(const FreedesktopTrash&) = delete;
    FreedesktopTrash& operator=(const FreedesktopTrash&) = delete;

    bool moveToTrash(const QString& path) override;

private:
    struct Gio;
    // Null before the first move, and after a load that failed.
    const Gio* gio();

    QByteArray gioLibrary_;
    std::unique_ptr<Gio> gio_;
    bool loadTried_ = false;
};

} // namespace tm2
