/*
 * Gives fuzz targets a private folder on disk and ways to compare results as plain strings. Files
 * are written below one scratch folder per process, and a folder's state can be taken as a map and
 * compared before and after a call. Other helpers rewrite a text with different line ends and
 * flatten a parsed table into one string. A broken check ends in Fail, which aborts the process.
 */
#include "FuzzSupport.h"

#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace nebw::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kSnapshotBytes = 1 << 20;

struct Scratch {
    std::string path;
    // The process id keeps fuzzers running side by side apart. A folder left by an earlier process
    // with the same id is removed first.
    Scratch() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        path = (base / ("nebw-fuzz-" + std::to_string(::getpid()))).string();
        fs::remove_all(path, ec);
        fs::create_directories(path);
    }
    // Uses the error code form, so that a failed removal does not throw from a destructor.
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

// Created at first use and removed at normal exit. Fail aborts without running destructors, so the
// folder then stays on disk.
const std::string& ScratchFolder() {
    static Scratch scratch;
    return scratch.path;
}

std::string FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(ScratchFolder()) / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder.string();
}

std::string WriteScratch(const std::string& name, std::string_view bytes) {
    const fs::path path = fs::path(ScratchFolder()) / name;
    // The name may contain subfolders.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, so that an error while flushing is noticed too.
    out.close();
    if (!out) Fail("cannot write the scratch file " + path.string());
    return path.string();
}

// Keys are relative paths in sorted order, so two snapshots compare equal whatever order the
// directory is listed in. The first letter of a value gives the type: L link, D folder, F file.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), folder).string();
        // Tested first, because is_directory follows a link to its target.
        if (it->is_symlink()) {
            entries[rel] = "L" + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            entries[rel] = "D";
        } else {
            // Files beyond a megabyte (a package's large entries) by their size and first megabyte.
            const auto size = it->file_size();
            std::ifstream in(it->path(), std::ios::binary);
            std::string bytes(std::min<std::uintmax_t>(size, kSnapshotBytes), '\0');
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            entries[rel] = (size > kSnapshotBytes ? "F" + std::to_string(size) + ":" : "F") + bytes;
        }
    }
    if (ec) Fail("cannot list " + folder + ": " + ec.message());
    return entries;
}

void Fail(const std::string& what) {
    std::fputs("\n==FUZZ CHECK FAILED== ", stderr);
    // Written by length, as the text may hold zero bytes from fuzz input.
    std::fwrite(what.data(), 1, what.size(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace nebw::fuzz

namespace nebw::fuzz {

// Returns the text with CRLF, LF and CR ends, in that order. An unmarked text gets a fourth
// variant behind a UTF-8 mark; a marked one gives three, each with its mark put back.
std::vector<std::string> LineEndVariants(std::string_view text, bool utf8) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    const bool marked = text.substr(0, kMark.size()) == kMark;
    if (marked) text.remove_prefix(kMark.size());
    std::vector<std::string> out(3);
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            for (std::string& v : out) v += text[i];
            continue;
        }
        // Takes CRLF as one line end: "a\r\n\rb" has two ends, not three.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        for (std::size_t k = 0; k < out.size(); ++k) out[k] += ends[k];
    }
    if (marked) {
        for (std::string& v : out) v.insert(0, kMark);
    } else {
        // A marked file is UTF-8: the same text, written in UTF-8 behind the mark.
        out.push_back(std::string(kMark) + (utf8 ? out[0] : Cp1252ToUtf8(out[0])));
    }
    return out;
}

std::string TableReadText(const TableRead& read) {
    std::string out = read.refusal + "|" + std::to_string(read.damaged.count) + "|" + std::to_string(read.damaged.first);
    for (const TableRecord& r : read.records) {
        out += "\n" + std::to_string(r.line) + ":" + std::to_string(r.kind);
        for (const std::string& f : r.fields) out += "|" + f;
        for (const std::string& f : r.extra) out += "+" + f;
    }
    return out;
}

}  // namespace nebw::fuzz
