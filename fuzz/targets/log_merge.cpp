// The log merge: the fuzzer's bytes are File 1, a NUL, and File 2 (without a NUL, File 2 is File
// 1 again). Both merges either refuse for a file too short or keep their promises: the FM merge
// copies File 1's first line, keeps only lines it renumbered or cut after their coordinates, and
// its numbers never go down; the DAB merge is File 1 whole and File 2 after five lines.
#include "FuzzSupport.h"
#include "core/TextFile.h"
#include "measurements/LogMerge.h"

#include <string>
#include <vector>

using namespace nebw;

namespace {

std::string Joined(const std::vector<std::string_view>& lines, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) text.append(lines[i]).append("\r\n");
    return text;
}

void CheckFm(std::string_view file1, std::string_view file2) {
    const std::vector<std::string_view> a = LogMergeLines(file1), b = LogMergeLines(file2);
    std::string merged;
    try {
        merged = MergeFmLogs(file1, file2);
    } catch (const LogMergeError&) {
        fuzz::Check(a.empty() || b.empty(), "the FM merge refuses only a file without a line");
        return;
    }
    fuzz::Check(!a.empty() && !b.empty(), "the FM merge refuses a file without a line");
    fuzz::Check(merged.rfind(std::string(a[0]) + "\r\n", 0) == 0, "File 1's first line is copied");
    const std::vector<std::string_view> out = LogMergeLines(merged);
    fuzz::Check(out.size() <= a.size() + b.size() - 1, "no line is added");
    long long previous = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        const std::string_view line = out[i];
        if (line.size() >= 2 && line.substr(line.size() - 2) == "''") continue;  // cut after its coordinates
        const std::size_t first = line.find("''");
        fuzz::Check(first != std::string_view::npos, "a renumbered line keeps its marks");
        const std::size_t second = line.find("''", first + 1);
        fuzz::Check(second != std::string_view::npos && line.size() > second + 3 && line[second + 2] == '\t',
                    "the number follows the second mark");
        const std::size_t tab = line.find('\t', second + 3);
        fuzz::Check(tab != std::string_view::npos, "the number ends with a TAB");
        const long long n = std::stoll(std::string(line.substr(second + 3, tab - second - 3)));
        fuzz::Check(n >= previous && n >= 1, "the numbers never go down");
        previous = n;
    }
}

void CheckDab(std::string_view file1, std::string_view file2) {
    const std::vector<std::string_view> a = LogMergeLines(file1), b = LogMergeLines(file2);
    try {
        const std::string merged = MergeDabLogs(file1, file2);
        fuzz::Check(b.size() >= 5, "the DAB merge needs File 2's header");
        fuzz::Check(merged == Joined(a, 0) + Joined(b, 5), "File 1 whole, then File 2 after its header");
    } catch (const LogMergeError&) {
        fuzz::Check(b.size() < 5, "the DAB merge refuses only a File 2 shorter than its header");
    }
}

// The merge of the dialog over two files: its message and the merged file, or its refusal.
std::string MergedFiles(const char* service, const std::string& one, const std::string& two) {
    fuzz::FreshFolder("merge");
    const std::string a = fuzz::WriteScratch("merge/a.txt", one), b = fuzz::WriteScratch("merge/b.txt", two);
    const std::string out = fuzz::ScratchFolder() + "/merge/out.txt";
    try {
        const LogMergeOutcome outcome = MergeLogFiles(service, a, b, out);
        return outcome.Message(a, b) + "|" + ReadFileBytes(out).value_or("(none)");
    } catch (const LogMergeError& e) {
        return std::string("refused: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    const std::size_t nul = bytes.find('\0');
    const std::string_view all(bytes);
    const std::string_view file1 = all.substr(0, nul);
    const std::string_view file2 = nul == std::string::npos ? file1 : all.substr(nul + 1);
    CheckFm(file1, file2);
    CheckDab(file1, file2);
    // The dialog reads each file through its viewer's layout: line ends and a byte-order mark in
    // either change nothing merged.
    const std::string one(file1), two(file2);
    for (const char* service : {"RADIO", "DAB VHF"}) {
        fuzz::CheckLineEndsAlike(one, [&](const std::string& text) { return MergedFiles(service, text, two); });
        fuzz::CheckLineEndsAlike(two, [&](const std::string& text) { return MergedFiles(service, one, text); });
    }
    return 0;
}
