#pragma once
// The program's 8-bit text files: Windows-1252 on disk, UTF-8 in memory, CRLF line ends.
// A file is replaced only through a complete temporary file renamed into place, so a failed
// write never leaves a half-written file behind.

#include "core/FileHelpers.h"  // FileExists, which every reader of an optional file asks first

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nebw {

// A file operation that failed; what() is the system's error text.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Windows-1252 bytes to UTF-8 and back. The five unassigned bytes map to U+0081 etc. so that
// any byte string survives the round trip; characters without a Windows-1252 byte become "?".
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);
// Bytes of the UTF-8 character that starts with this byte (1 for ASCII and stray bytes).
inline std::size_t Utf8Length(char lead) {
    const unsigned char u = static_cast<unsigned char>(lead);
    return u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
}

bool FolderExists(const std::string& path);

// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Lines of a Windows-1252 text file as UTF-8, split at CRLF, LF or lone CR; a final line without
// its end is kept. nullopt when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);
// Splits text into lines the same way.
std::vector<std::string> SplitLines(std::string_view text);
// Lines of a text cut at CR LF only (files whose format knows no other line end); an empty text
// has no lines, a text ending in CR LF has an empty last line.
std::vector<std::string_view> SplitCrLf(std::string_view text);
// The fields of a line between separators; n separators always give n + 1 fields.
std::vector<std::string> SplitText(std::string_view text, char separator);
// The text without the given blank characters at either end.
std::string_view TrimBlanks(std::string_view text, std::string_view blanks = " \t");

// Replaces (or creates) the file with exactly these bytes. Writes "<path>.~tmp" beside it,
// flushes it to disk and renames it over the file. Throws FileError; the old file stays whole.
void ReplaceFileContents(const std::string& path, std::string_view bytes);
// The first half of ReplaceFileContents, for files that are replaced together: writes the bytes
// whole into "<path>.~tmp", flushed to disk, and returns that name. Throws FileError, leaving no
// temporary file.
std::string WriteTemporaryFile(const std::string& path, std::string_view bytes);
// Puts each temporary file of WriteTemporaryFile (first) in the place of its file (second), in
// order. When one cannot be put in place, the files already replaced get their old contents back
// (or are removed where there was none), the temporary files left are removed and FileError is
// thrown: either every file is new or every file is as it was.
void ReplaceFilesTogether(const std::vector<std::pair<std::string, std::string>>& files);
// While an object of this class lives on a thread, the files that thread writes or replaces
// through this header are written and renamed as always but not flushed to disk one by one: the
// object flushes each file system written to once, at its end. For a run that writes many working
// files in a row (the multi-project runs' projects), where a flush per file costs as much as the
// computing. A power cut during the run can lose what it wrote; a crash of the program cannot.
// A second object on the same thread, while the first lives, changes nothing.
class DeferredFileFlush {
public:
    DeferredFileFlush();
    ~DeferredFileFlush();
    DeferredFileFlush(const DeferredFileFlush&) = delete;
    DeferredFileFlush& operator=(const DeferredFileFlush&) = delete;
    // The file systems flushed at the end of the outermost object so far on this thread (tests).
    static int FlushesOnThisThread();

private:
    bool outermost_ = false;
};
// Writes the UTF-8 lines as Windows-1252, each ended by CRLF (the last one too).
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Joins folder and name with one "/".
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace nebw
