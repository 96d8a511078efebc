#pragma once

#include <QString>
#include <QStringList>

namespace tm2 {

// Starts the player program as a process of its own.
class PlayerLauncher {
public:
    virtual ~PlayerLauncher() = default;

    // Starts `program` with `arguments`, each passed to it as one argument
    // as it stands (never through a shell, never split on blanks). False
    // when the program could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};

} // namespace tm2
