#pragma once

#include "core/fs/PathCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tm2::test {

// Two local users for the tests that need an ordinary user and a second one
// attacking it: scripts/test.sh makes them when it runs as root. A test
// running as root sets the scene (files of the other user, folders the
// ordinary user may not write) and runs the victim's side as the ordinary
// user; without root, or without the users, such a test skips.
struct TestUser {
    uid_t uid = 0;
    gid_t gid = 0;
    QString name;
};

inline constexpr const char* OrdinaryUserName = "tm2test";
inline constexpr const char* OtherUserName = "tm2other";

inline std::optional<TestUser> testUser(const char* name) {
    if (::geteuid() != 0)
        return std::nullopt;
    const passwd* entry = ::getpwnam(name);
    if (!entry)
        return std::nullopt;
    return TestUser{entry->pw_uid, entry->pw_gid, QString::fromLocal8Bit(entry->pw_name)};
}

// The ordinary user the victim's side runs as.
inline std::optional<TestUser> ordinaryUser() {
    return testUser(OrdinaryUserName);
}

// The second user, who owns what is planted.
inline std::optional<TestUser> otherUser() {
    return testUser(OtherUserName);
}

// Runs `work` in a child process that has become `user` for good (no
// supplementary groups, real, effective and saved ids all the user's) and
// gives its return value as the child's exit status; -1 when the child
// could not be made or did not end normally. The child shares the test's
// memory image at the fork, so it needs no access to the build folder;
// it must not use the event loop or threads of the parent.
inline int runAsUser(const TestUser& user, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
            ::setresuid(user.uid, user.uid, user.uid) != 0)
            ::_exit(126);
        ::_exit(work() & 0xff);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives `path` and everything below it to `user` (links themselves, never
// what they lead to). False when some entry could not be given.
inline bool giveTreeTo(const TestUser& user, const QString& path) {
    static thread_local const TestUser* receiver = nullptr;
    static thread_local bool allGiven = true;
    receiver = &user;
    allGiven = true;
    const auto giveOne = [](const char* entry, const struct stat*, int, struct FTW*) {
        if (::lchown(entry, receiver->uid, receiver->gid) != 0)
            allGiven = false;
        return 0;
    };
    const bool walked = ::nftw(pathToBytes(path).constData(), giveOne, 16, FTW_PHYS) == 0;
    return walked && allGiven;
}

// Runs `work`, the part of a test whose rule holds only where file
// permissions bind (a read-only file, a folder that may not be read), as an
// ordinary user. A process that is not root is one already: `work` runs
// here. As root, `fixture` (a folder with all in it) is given to
// ordinaryUser() and `work` runs in a child that has become that user
// (runAsUser), so it must report through its value (0 to 255; -1 when the
// child failed). Nothing when this process is root and that user does not
// exist: the caller skips.
inline std::optional<int> runWithoutRoot(const QString& fixture, const std::function<int()>& work) {
    if (::geteuid() != 0)
        return work();
    const std::optional<TestUser> user = ordinaryUser();
    if (!user || !giveTreeTo(*user, fixture))
        return std::nullopt;
    return runAsUser(*user, work);
}

// The same for work that must stay in this process: a test that builds
// widgets on an X server cannot run them in a forked child, whose copy of
// the connection has no reader thread and waits for ever. As root, this
// thread's file accesses are checked as ordinaryUser()'s for the call
// (setfsuid, which also takes root's file capabilities from the thread
// until it is set back), the fixture given to that user first.
inline std::optional<int> runWithoutRootInProcess(const QString& fixture,
                                                  const std::function<int()>& work) {
    if (::geteuid() != 0)
        return work();
    const std::optional<TestUser> user = ordinaryUser();
    if (!user || !giveTreeTo(*user, fixture))
        return std::nullopt;
    const int oldGid = ::setfsgid(user->gid);
    const int oldUid = ::setfsuid(user->uid);
    const int result = work();
    ::setfsuid(static_cast<uid_t>(oldUid));
    ::setfsgid(static_cast<gid_t>(oldGid));
    return result;
}

// `program` and `arguments` as a command that runs them as `user` through
// setpriv (util-linux), for QProcess. The program file and every folder
// above it must be open to the user; a build folder may not be, so copy
// the program to a folder of the test's first.
inline QStringList commandAsUser(const TestUser& user, const QString& program,
                                 const QStringList& arguments) {
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--reuid=%1").arg(user.uid),
                       QStringLiteral("--regid=%1").arg(user.gid),
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("--"),
                       program} +
           arguments;
}

} // namespace tm2::test
