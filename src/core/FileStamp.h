#pragma once
// What says a file is still the one read before: its identity (device and inode), size, and last
// write and status-change times. A value kept from a file's contents is reached only while the
// file's stamp equals the one it was read with; a file replaced by a rename has a new inode even
// when it is written within the clock's tick. A file written in place within the file system's time
// step of its last write (a second or two on network and FAT file systems) keeps its stamp: what
// was read of a file that recent is not kept by its stamp (`StampSettled`).

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

namespace nebw {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t written = 0;  // nanoseconds
    std::int64_t changed = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a normal file; none for a missing path, a folder or any error.
inline std::optional<FileStamp> FileStampOf(const std::string& path) noexcept {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// How long after its last write a file's stamp is sure to change with any further write.
inline constexpr std::int64_t kStampSettleNs = 3'000'000'000;

// The file system's clock now, in the nanoseconds of a stamp.
inline std::int64_t FileClockNow() noexcept {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether a file of this stamp, read at `readAt`, was last written long enough before that a
// rewrite after the read must change its stamp.
inline bool StampSettled(const FileStamp& stamp, std::int64_t readAt) noexcept {
    return readAt - stamp.written >= kStampSettleNs;
}

}  // namespace nebw
