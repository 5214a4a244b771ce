#include "core/FileHelpers.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// A folder the way the program meets them: a settings file, a report under another letter case,
// a hidden file, a folder with a file-like name and a file in a sub-folder.
class FileSearch : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("neb.ini", "x");
        dir.Write("Report.CSV", "x");
        dir.Write("caf\xC3\xA9.txt", "x");
        dir.Write(".hidden", "x");
        dir.Write("geo/N45E009.dem", "x");
        fs::create_directory(dir.File("sub.txt"));
    }
    test::TempFolder dir;
};

TEST_F(FileSearch, FindsNormalFilesByNameOrPattern) {
    struct Case { const char* name; bool found; } cases[] = {
        {"neb.ini", true}, {"missing.ini", false},
        {"NEB.INI", true}, {"report.csv", true},  // letter case of users and old files
        {"ne\"b.ini", true},                      // every quote goes, not only the outer ones
        {"", false},                              // the folder itself, written with its "/"
        {"sub.txt", false}, {"geo", false},       // folders are not files
        {".hidden", false}, {"*hidden", false}, {".hid*", false},
        {"*.ini", true}, {"n?b.ini", true}, {"n??.ini", true}, {"n?.ini", false}, {"*", true},
        {"*.INI", true}, {"n*i", true}, {"n*x*", false}, {"*.ini*", true}, {"**.csv", true},
        {"s*.txt", false},                        // only the folder sub.txt matches
        {"caf?.txt", true},                       // ? stands for the whole é
        {"caf??.txt", false},
        {"*.dem", false},                         // a search does not go into sub-folders
        {"geo/*.dem", true}, {"geo/n45e009.DEM", true}, {"GEO/N45E009.dem", false},
        {"*/N45E009.dem", false},                 // wildcards only in the last component
        {"missing/neb.ini", false}, {"neb.ini/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(dir.File(c.name)), c.found) << "'" << c.name << "'";
}

TEST_F(FileSearch, QuotedPathsAreFound) {
    EXPECT_TRUE(FileExists("\"" + dir.File("neb.ini") + "\""));
    EXPECT_TRUE(FileExists("\"" + dir.File("*.ini") + "\""));
    EXPECT_FALSE(FileExists("\"" + dir.File("missing.ini") + "\""));
    EXPECT_FALSE(FileExists("\"\""));
}

TEST_F(FileSearch, BareNamesAreSearchedInTheCurrentFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    const bool exact = FileExists("neb.ini");
    const bool otherCase = FileExists("REPORT.csv");
    const bool pattern = FileExists("*.ini");
    const bool missing = FileExists("missing.ini");
    const bool empty = FileExists("");  // the current folder with no name: nothing
    fs::current_path(before);
    EXPECT_TRUE(exact);
    EXPECT_TRUE(otherCase);
    EXPECT_TRUE(pattern);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(empty);
}

TEST(FileExists, UnreadableFolderOrBadNameGivesFalse) {
    EXPECT_FALSE(FileExists("/"));
    EXPECT_FALSE(FileExists("/nonexistent-folder/*"));
    EXPECT_FALSE(FileExists(std::string(5000, 'x')));  // longer than any name the system allows
}

TEST(CopyFileIfExists, CopiesEveryByteOverTheDestination) {
    test::TempFolder dir;
    const std::string bytes("line 1\r\n\0\xFF" "end", 13);
    const std::string source = dir.Write("neb_base.ini", bytes);
    const std::string fresh = dir.File("new.ini");
    const std::string old = dir.Write("neb.ini", "an older and longer settings file\r\n");

    EXPECT_TRUE(CopyFileIfExists(source, fresh));
    EXPECT_TRUE(CopyFileIfExists(source, old));
    EXPECT_EQ(*ReadFileBytes(fresh), bytes);
    EXPECT_EQ(*ReadFileBytes(old), bytes);
    EXPECT_EQ(*ReadFileBytes(source), bytes);
    EXPECT_FALSE(fs::exists(old + ".~tmp"));
}

TEST(CopyFileIfExists, FindsTheSourceTheWayFileExistsDoes) {
    test::TempFolder dir;
    dir.Write("neb_base.ini", "base");
    const std::string target = dir.File("neb.ini");
    EXPECT_TRUE(CopyFileIfExists("\"" + dir.File("NEB_BASE.INI") + "\"", target));
    EXPECT_EQ(*ReadFileBytes(target), "base");
}

TEST(CopyFileIfExists, MissingSourceOrFailedCopyLeavesTheDestination) {
    test::TempFolder dir;
    dir.Write("neb_base.ini", "base");
    dir.Write("sub/file", "x");
    const std::string target = dir.Write("neb.ini", "kept");
    struct Case { const char* source; std::string destination; } cases[] = {
        {"missing.ini", target},
        {"sub", target},                               // a folder is no source
        {"*.ini", target},                             // a pattern names no single file
        {"neb_base.ini", dir.File("missing/neb.ini")}, // no folder to write into
        {"neb_base.ini", dir.File("sub")},             // a folder cannot be replaced by a file
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CopyFileIfExists(dir.File(c.source), c.destination)) << c.source << " -> " << c.destination;
        EXPECT_EQ(*ReadFileBytes(target), "kept");
    }
    EXPECT_FALSE(fs::exists(dir.File("missing")));
    EXPECT_EQ(*ReadFileBytes(dir.File("sub/file")), "x");
}

// Record locks belong to a process, so the lock is taken by a child that holds it until released.
class LockingChild {
public:
    LockingChild(const std::string& path, short type, off_t start, off_t length) {
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) {
            ::close(ready_[1]);
            ::close(release_[0]);
            return;
        }
        ::close(ready_[0]);
        ::close(release_[1]);
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = start;
        lock.l_len = length;
        const int fd = ::open(path.c_str(), O_RDWR);
        const char status = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'L' : 'E';
        if (::write(ready_[1], &status, 1) != 1) ::_exit(1);
        char c;
        while (::read(release_[0], &c, 1) > 0) {}
        ::_exit(0);
    }
    ~LockingChild() { Release(); }
    LockingChild(const LockingChild&) = delete;
    LockingChild& operator=(const LockingChild&) = delete;

    // Waits until the child holds the lock; false when it could not take it.
    bool Locked() {
        char status = 0;
        return pid_ > 0 && ::read(ready_[0], &status, 1) == 1 && status == 'L';
    }
    void Release() {
        if (pid_ <= 0) return;
        ::close(release_[1]);
        ::close(ready_[0]);
        int ignored = 0;
        ::waitpid(pid_, &ignored, 0);
        pid_ = -1;
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
};

TEST(IsFileInUse, ALockOfAnotherProcessAnywhereInTheFile) {
    struct Case { short type; off_t start; off_t length; const char* what; } cases[] = {
        {F_WRLCK, 0, 0, "write lock on the whole file"},
        {F_RDLCK, 0, 0, "read lock on the whole file"},
        {F_WRLCK, 3, 1, "one byte inside"},
        {F_WRLCK, 1 << 30, 1, "one byte far past the end, where databases lock"},
    };
    for (const auto& c : cases) {
        test::TempFolder dir;
        const std::string path = dir.Write("report.csv", "a;b;c\r\n");
        ASSERT_FALSE(IsFileInUse(path)) << c.what;
        LockingChild child(path, c.type, c.start, c.length);
        ASSERT_TRUE(child.Locked()) << c.what;
        EXPECT_TRUE(IsFileInUse(path)) << c.what;
        EXPECT_TRUE(IsFileInUse(path)) << c.what << ", asked again";
        child.Release();
        EXPECT_FALSE(IsFileInUse(path)) << c.what << ", released";
    }
}

TEST(IsFileInUse, AnOfficeLockFileBesideIt) {
    struct Case { const char* lockFile; bool inUse; } cases[] = {
        {".~lock.pdvtableout1.csv#", true},  // LibreOffice, OpenOffice
        {"~$pdvtableout1.csv", true},        // Microsoft Office
        {"~$vtableout1.csv", true},          // Microsoft Office, long name shortened
        {".~lock.other.csv#", false},
        {"~$other.csv", false},
        {".~lock.pdvtableout1.csv", false},
        {"~$pdvtableout1.csv.bak", false},
    };
    for (const auto& c : cases) {
        test::TempFolder dir;
        const std::string path = dir.Write("pdvtableout1.csv", "x");
        dir.Write(c.lockFile, "user,host");
        EXPECT_EQ(IsFileInUse(path), c.inUse) << c.lockFile;
    }
}

TEST(IsFileInUse, NothingToOpenIsNotInUse) {
    test::TempFolder dir;
    dir.Write(".~lock.gone.csv#", "user,host");
    dir.Write("~$gone.csv", "user,host");
    fs::create_directory(dir.File("folder.csv"));
    dir.Write(".~lock.folder.csv#", "user,host");
    EXPECT_FALSE(IsFileInUse(dir.File("gone.csv")));  // only its lock files are left
    EXPECT_FALSE(IsFileInUse(dir.File("missing/gone.csv")));
    EXPECT_FALSE(IsFileInUse(dir.File("folder.csv")));
    EXPECT_FALSE(IsFileInUse(""));

    const std::string fifo = dir.File("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(IsFileInUse(fifo));  // answers at once instead of waiting for a writer
}

TEST(IsFileInUse, AFileThatCannotBeReadIsNotInUse) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    test::TempFolder dir;
    const std::string path = dir.Write("report.csv", "x");
    dir.Write(".~lock.report.csv#", "user,host");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_FALSE(IsFileInUse(path));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
