#pragma once

#include "player/PlayerLauncher.h"

#include <QStringList>

namespace tm2::test {

// A launcher that records each start as the program followed by its
// arguments, and starts nothing. It fails every start while `fails` is set.
class FakeLauncher : public PlayerLauncher {
public:
    bool start(const QString& program, const QStringList& arguments) override {
        starts.append(QStringList{program} + arguments);
        return !fails;
    }

    bool fails = false;
    QList<QStringList> starts;
};

} // namespace tm2::test
