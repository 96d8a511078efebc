#pragma once

#include "core/Host.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// A property that does not hold: prints what and where, then aborts, so
// libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace tm2::fuzz {

// A folder of its own for the process, made once and emptied for every
// input. Names are bytes; only plain POSIX calls touch them.
class Scratch {
public:
    // The folder of this process (bytes of an absolute name, no "/" at the end).
    static Scratch& instance();

    const QByteArray& folder() const { return folder_; }
    QByteArray path(const QByteArray& name) const { return folder_ + '/' + name; }

    // Each of these makes `name` in the folder (a subfolder's files too)
    // and remembers it for clear(). False when the system refused.
    bool writeFile(const QByteArray& name, const QByteArray& bytes);
    bool makeFifo(const QByteArray& name);
    bool makeLink(const QByteArray& name, const QByteArray& target);
    bool makeFolder(const QByteArray& name);

    // Removes everything made since the last clear, newest first.
    void clear();

private:
    Scratch();
    ~Scratch();
    QByteArray folder_;
    std::vector<QByteArray> made_;
    std::vector<QByteArray> folders_;
};

QByteArray readWholeFile(const QByteArray& path);

// A host that keeps what it was told.
class RecordingHost : public Host {
public:
    void setStatus(const QString& text) override { status = text; }
    void showProgress(const QString&) override {}
    void setPlaylistStatus(const QString& text) override { playlistStatus = text; }
    void showMessage(const QString& text, const QString&) override { messages.append(text); }

    QString status;
    QString playlistStatus;
    QStringList messages;
};

} // namespace tm2::fuzz
