/*
 * Tries the folder lock from this process and from forked children, so that refusal is tested
 * between real processes. A child hands its answer back as its exit status, and its own hold ends
 * with it. Each test works in its own temporary folder, so no lock carries over from one to the
 * next.
 */
#include "startup/SingleInstance.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// What a lock attempt in a separate process answers; the child leaves without releasing.
InstanceLockStatus AcquireInChild(const std::string& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        SingleInstanceLock lock;
        // _exit skips destructors, so only the kernel's clean-up can free the lock. An exit status
        // carries 8 bits, so the status values must stay within 0 to 255.
        _exit(static_cast<int>(lock.Acquire(folder)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit; a child killed by a signal fails here.
    EXPECT_TRUE(WIFEXITED(status));
    return static_cast<InstanceLockStatus>(WEXITSTATUS(status));
}

TEST(SingleInstanceLock, SecondCopyInTheSameFolderIsRefused) {
    TempFolder app;
    SingleInstanceLock first;
    ASSERT_EQ(first.Acquire(app.Path()), InstanceLockStatus::Acquired);
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(AcquireInChild(app.Path()), InstanceLockStatus::HeldByOther);
    // A second attempt inside this process is refused as well.
    SingleInstanceLock second;
    // A lock owned by the process as a whole, such as a classic fcntl record lock, would be
    // granted here.
    EXPECT_EQ(second.Acquire(app.Path()), InstanceLockStatus::HeldByOther);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(std::filesystem::is_regular_file(app.File(kInstanceLockFileName)));
}

TEST(SingleInstanceLock, CopiesInTwoFoldersBothRun) {
    TempFolder one, two;
    SingleInstanceLock first;
    ASSERT_EQ(first.Acquire(one.Path()), InstanceLockStatus::Acquired);
    EXPECT_EQ(AcquireInChild(two.Path()), InstanceLockStatus::Acquired);
    SingleInstanceLock second;
    // Free again, because the child that took this folder has already ended.
    EXPECT_EQ(second.Acquire(two.Path()), InstanceLockStatus::Acquired);
}

TEST(SingleInstanceLock, EndedCopyLeavesTheFolderFree) {
    TempFolder app;
    // The child ends without releasing, as a crash would.
    EXPECT_EQ(AcquireInChild(app.Path()), InstanceLockStatus::Acquired);
    SingleInstanceLock lock;
    // The earlier child never removed its lock file, so the file's mere presence must not count as
    // a hold.
    EXPECT_EQ(lock.Acquire(app.Path()), InstanceLockStatus::Acquired);
    lock.Release();
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(AcquireInChild(app.Path()), InstanceLockStatus::Acquired);
}

TEST(SingleInstanceLock, MovedLockStaysHeld) {
    TempFolder app;
    SingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(app.Path()), InstanceLockStatus::Acquired);
    SingleInstanceLock kept(std::move(lock));
    EXPECT_TRUE(kept.Held());
    EXPECT_EQ(AcquireInChild(app.Path()), InstanceLockStatus::HeldByOther);
    SingleInstanceLock assigned;
    assigned = std::move(kept);
    // Ownership has now passed through move construction and move assignment; dropping it in
    // either would let the child in.
    EXPECT_EQ(AcquireInChild(app.Path()), InstanceLockStatus::HeldByOther);
}

TEST(SingleInstanceLock, ProgramsStartedFromNebwDoNotInheritTheLock) {
    TempFolder app;
    SingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(app.Path()), InstanceLockStatus::Acquired);
    // The links in /proc/self/fd show resolved paths, so the expected path must be resolved too.
    const std::filesystem::path lockFile = std::filesystem::canonical(app.File(kInstanceLockFileName));
    int found = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // An unreadable link gives an empty path, which matches nothing and is skipped.
        if (std::filesystem::read_symlink(e.path(), ec) != lockFile) continue;
        ++found;
        const int fd = std::stoi(e.path().filename().string());
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    }
    // Without this count the test would pass even if the loop met no lock descriptor.
    EXPECT_EQ(found, 1);
}

TEST(SingleInstanceLock, MissingFolderIsUnavailableNotRefused) {
    TempFolder app;
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(app.File("no-such-folder")), InstanceLockStatus::Unavailable);
    EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
