#pragma once

// What /proc tells about another process.

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <csignal>

namespace tm2::test {

// Whether `signal` is in the process's signal set named `field` ("SigCgt:"
// caught, "SigIgn:" ignored); false when the process is gone.
inline bool inSignalSet(qint64 pid, QByteArrayView field, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return (line.mid(field.size()).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// True once the process catches SIGTERM, so that a SIGTERM closes it the
// ordinary way (its settings file written) instead of killing it.
inline bool catchesTerm(qint64 pid) {
    return inSignalSet(pid, "SigCgt:", SIGTERM);
}

} // namespace tm2::test
