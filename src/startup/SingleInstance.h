#pragma once
// One running copy per program folder. The copy that starts first holds an advisory lock on a lock
// file in its program folder for its whole run; a second start in the same folder finds the lock
// taken and refuses. Copies in different program folders (and parallel test runs, each in its own
// temporary folder) never see each other.
//
// The lock is an open-file-description lock (F_OFD_SETLK): it belongs to this open of the file,
// not to the process, so two attempts inside one process refuse each other too, and the kernel
// drops it when the process ends however it ends, so a crash leaves no stale lock. The descriptor
// is close-on-exec, so programs started from NEBW (dav, the updater) never inherit the lock.

#include <string>

namespace nebw {

inline constexpr const char* kInstanceLockFileName = "nebw.lock";
inline constexpr const char* kAlreadyRunningMessage = "NEBW is already running !!";

enum class InstanceLockStatus {
    Acquired,      // this copy now holds the program folder
    HeldByOther,   // another copy runs in this program folder
    Unavailable,   // the lock file cannot be opened or locked (for example a read-only folder)
};

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Tries to take the lock of the program folder, creating the lock file when it is missing.
    // Releases a lock this object already held first.
    InstanceLockStatus Acquire(const std::string& appPath);
    void Release() noexcept;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace nebw
