#pragma once

#include "player/PlayerLauncher.h"

namespace tm2 {

// Starts a program as a process of its own that outlives this one, with
// this process's environment and working folder. The program and its
// arguments go to exec as the bytes of the lossless path codec, so a file
// name that is not UTF-8 starts the file it names; nothing is passed
// through a shell. A program named without a "/" is looked for on PATH.
// start() is false when the program cannot be executed (missing, not
// executable, a folder, no format the system runs).
class ProcessLauncher : public PlayerLauncher {
public:
    bool start(const QString& program, const QStringList& arguments) override;
};

} // namespace tm2
