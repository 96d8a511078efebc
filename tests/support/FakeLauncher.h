#pragma once

#include "player/PlayerLauncher.h"

#include <QStringList>

#include <functional>

namespace tm2::test {

// A launcher that records each start as the program followed by its
// arguments, and starts nothing. It fails every start while `fails` is set.
class FakeLauncher : public PlayerLauncher {
public:
    bool start(const QString& program, const QStringList& arguments) override {
        starts.append(QStringList{program} + arguments);
        if (onStart)
            onStart();
        return !fails;
    }

    bool fails = false;
    // Runs at each start, so a test can see what was done before it.
    std::function<void()> onStart;
    QList<QStringList> starts;
};

} // namespace tm2::test
