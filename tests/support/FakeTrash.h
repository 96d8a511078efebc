#pragma once

#include "selector/Trash.h"

#include <QStringList>

namespace tm2::test {

// A trash that records the paths it is given and takes them or not, as the
// test says. It leaves the files alone.
class FakeTrash : public Trash {
public:
    bool moveToTrash(const QString& path) override {
        asked.append(path);
        return takes;
    }

    bool takes = true;
    QStringList asked;
};

} // namespace tm2::test
