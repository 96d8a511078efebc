#pragma once

#include "selector/Trash.h"

namespace tm2 {

// The freedesktop.org trash: the home trash, or the trash folder at the top
// of the file's volume. Never copies across volumes and never deletes.
class FreedesktopTrash final : public Trash {
public:
    bool moveToTrash(const QString& path) override;
};

} // namespace tm2
