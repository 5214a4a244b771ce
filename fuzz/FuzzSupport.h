#pragma once
// What every fuzz target shares: the fuzzer's bytes as text, one scratch folder per process for
// the loaders that take a path, a snapshot of a folder tree to show that a refused file changed
// nothing, and the check that ends the run when a promised property does not hold.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {
struct TableRead;
}

namespace nebw::fuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input as the two files a reader takes together: the bytes before the first NUL, and those
// after it (empty without a NUL).
struct TwoTexts {
    std::string first;
    std::string second;
};
inline TwoTexts SplitAtNul(const std::string& bytes) {
    const std::size_t nul = bytes.find('\0');
    return {bytes.substr(0, nul), nul == std::string::npos ? std::string() : bytes.substr(nul + 1)};
}

// How often `what` (not empty) stands in `text`, counted without overlaps: the CR LF line ends
// of a file, for example.
inline std::size_t Occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The same text with its line ends written other ways: every line end (CR LF, LF or a lone CR) as
// CR LF, as LF and as CR, and (for an unmarked text) the CR LF text in UTF-8 behind a byte-order
// mark; `utf8` for a format whose text is UTF-8 already. A text table reads each of them as it
// reads the text itself.
std::vector<std::string> LineEndVariants(std::string_view text, bool utf8 = false);

// A table read as one text (refusal, damaged lines, every record's line, kind and fields), so
// that two reads compare.
std::string TableReadText(const TableRead& read);

// A folder of this process, created on first use and removed when the process ends.
const std::string& ScratchFolder();
// A fresh, empty sub-folder of the scratch folder (emptied again on every call).
std::string FreshFolder(const std::string& name);
// Writes bytes to a file of the scratch folder (sub-folders created) and returns its path.
std::string WriteScratch(const std::string& name, std::string_view bytes);

// Every entry under a folder: relative path -> "F" + bytes for a file (beyond a megabyte: "F",
// the size, ":" and the first megabyte), "D" for a folder, "L" + target for a symbolic link.
std::map<std::string, std::string> Snapshot(const std::string& folder);

// Ends the run with a report when a property the format promises does not hold.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

// Every line-end variant of `text` (LineEndVariants) reads as the text itself: `read` takes a
// text and gives what a reader made of it, in a form that compares with ==.
template <class Read>
void CheckLineEndsAlike(const std::string& text, const Read& read, bool utf8 = false) {
    const auto original = read(text);
    for (const std::string& variant : LineEndVariants(text, utf8))
        Check(read(variant) == original, "line ends and a byte-order mark change nothing read");
}

}  // namespace nebw::fuzz
