/*
 * Keeps one whole-file write lock alive through a single descriptor, fd_, where -1 means nothing
 * is held; moves hand that descriptor over so that exactly one object closes it.
 */
#include "startup/SingleInstance.h"

#include "core/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace nebw {

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InstanceLockStatus SingleInstanceLock::Acquire(const std::string& appPath) {
    // Without this, a repeated call would meet this object's own lock on the new descriptor and
    // report HeldByOther.
    Release();
    const std::string path = JoinPath(appPath, kInstanceLockFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return InstanceLockStatus::Unavailable;
    // The braces also zero l_pid, which F_OFD_SETLK requires.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        fd_ = fd;
        return InstanceLockStatus::Acquired;
    }
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return (error == EACCES || error == EAGAIN) ? InstanceLockStatus::HeldByOther : InstanceLockStatus::Unavailable;
}

void SingleInstanceLock::Release() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor of this open drops the lock
        fd_ = -1;
    }
}

}  // namespace nebw
