// Test helper: the fault tests of permissions run as a user without privileges. Root reads
// and writes files whatever their permission bits say, so a test of a file without read or
// write permission, or of a folder that takes no new file, would show nothing when the suite
// runs as root (as CI runs it). Run as root, such a test gives its folder to the user nobody
// (uid and gid 65534) and runs its body, or the engine's binary (runbinary.hpp), in a child
// process that has dropped to that user; run as anyone else, it runs as it is.
#pragma once

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace marvex::testing {

inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

// True when the test runs as root, so that its permission faults need another user.
inline bool privileged() { return ::geteuid() == 0; }

// Drops the process to nobody: no supplementary groups, then the group, then the user (the
// order in which each step is still allowed). False when a step fails.
inline bool dropprivileges()
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobodyGid, kNobodyGid, kNobodyGid) == 0 &&
           ::setresuid(kNobodyUid, kNobodyUid, kNobodyUid) == 0;
}

// Gives `folder` and everything in it to the user the test's body runs as: nobody when the
// test runs as root; nothing to do otherwise.
inline void givefolder(const std::filesystem::path& folder)
{
    if (!privileged()) return;
    ::lchown(folder.c_str(), kNobodyUid, kNobodyGid);
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        ::lchown(e.path().c_str(), kNobodyUid, kNobodyGid);
}

// Runs `body` as a user without privileges: in this process when it has none, else in a
// child that has dropped to nobody. The child's failures are printed as they happen, and
// the test fails when the child fails or ends in any other way.
inline void asunprivileged(const std::function<void()>& body)
{
    if (!privileged()) {
        body();
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!dropprivileges()) {
            std::fprintf(stderr, "the test could not drop to the user nobody\n");
            ::_exit(2);
        }
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the body run as nobody failed (its failures are printed above); status " << status;
}

}  // namespace marvex::testing
