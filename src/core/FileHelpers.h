#pragma once
// Small file questions the windows ask before reading or writing: is a file there, copy it when
// it is, is another program holding it. None of them throws; every failure is an answer.

#include <string>

namespace nebw {

// True when the path names at least one normal file. Double quotes are removed first (paths from a
// command line or a settings line may be quoted). Hidden files (names starting with ".") and
// folders do not count. The last component may hold the wildcards * (any run of characters) and ?
// (one character); the folder part is taken literally. Names come from users and old files, so the
// last component also matches regardless of ASCII letter case. A path ending in "/", an empty path
// and any error of the search give false.
bool FileExists(const std::string& path) noexcept;

// Copies source over destination when FileExists(source) finds the file (also under another
// letter case); false, with nothing done, when it does not. The destination is written through a
// complete temporary file renamed into place, so a failed copy leaves it missing or as it was.
// A source with wildcards names no single file to copy and gives false, as does any error.
bool CopyFileIfExists(const std::string& source, const std::string& destination) noexcept;

// Whether another program holds the file, asked before overwriting a report it may have open.
// Linux has no sharing modes, so "held" means either
//  - a conflicting advisory lock: some other open of the file holds a read or write fcntl()
//    record lock on any part of it (flock() locks are not seen), or
//  - an office suite's lock file beside it: ".~lock.<name>#" (LibreOffice, OpenOffice),
//    "~$<name>" or "~$" followed by <name> without its first two characters (Microsoft Office
//    shortens long names that way). A lock file left behind by a crash therefore still counts.
// A missing file or folder, a folder, or a file that cannot be opened for reading gives false.
bool IsFileInUse(const std::string& path) noexcept;

}  // namespace nebw
