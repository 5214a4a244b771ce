#pragma once
// The log merge: two measurement logs of the project's service joined into one file that the
// viewers load as a single log. FM drive-test logs ("RADIO") keep the first line of File 1, drop
// short lines and renumber the samples with one counter running through both files; DAB receiver
// logs ("DAB VHF") take File 1 whole and the lines of File 2 after its five-line header.
//
// The merge is built in memory and only then written, through a complete temporary file: a merge
// that fails leaves the output as it was.

#include "core/FileFields.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nebw {

// The lines of a text as the merge reads them: cut at CR LF, LF or CR, as the table reader cuts
// them; a final line without its end counts. An empty text has no lines.
std::vector<std::string_view> LogMergeLines(std::string_view text);

// The sample counter of an FM merge: `counter` runs through both files, `last` is the highest
// sample number met so far in the file being read (0 at the start of each file).
struct FmMergeCounter {
    long long counter = 0;
    double last = 0;
};

// One line of an FM log after its first line: nullopt when it is dropped (shorter than 50
// characters, or lacking either coordinate's "''" mark or the TAB after the sample number);
// otherwise the line with its sample number replaced by the counter, or cut after its second
// coordinate when the number is not above 0. Moves the counter.
std::optional<std::string> MergedFmLine(std::string_view line, FmMergeCounter& counter);

// The merged text of two FM drive-test logs (CR LF after every line). Throws LogMergeError when
// either file has no line.
std::string MergeFmLogs(std::string_view file1, std::string_view file2);
// The merged text of two DAB receiver logs: every line of File 1, then the lines of File 2 after
// its first five. Throws LogMergeError when File 2 has fewer than five lines.
std::string MergeDabLogs(std::string_view file1, std::string_view file2);

// Which merge a project's service runs.
enum class LogMergeKind { Fm, Dab, None };
LogMergeKind LogMergeKindOf(const std::string& service);

struct LogMergeError : std::exception {
    explicit LogMergeError(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// The lines of each input left out: the lines its viewer's layout refuses (a log cut inside a
// line), which the viewers never read and which in the merged file would become lines they read.
struct LogMergeOutcome {
    DamagedLines file1;
    DamagedLines file2;
    // One message naming each input with lines left out; empty when none was.
    std::string Message(const std::string& path1, const std::string& path2) const;
};

// The merge of the dialog: reads File 1 and File 2 through the layout their viewer reads them with
// (the lines it reads, damaged ones left out and counted), merges them by the service and writes
// the merged file (empty for a service without a merge). Throws LogMergeError naming the reason,
// the output untouched: a path not chosen, an input that cannot be read or that its viewer
// refuses (the viewer's message), an output that is one of the inputs, a file too short for its
// merge, an output that cannot be written.
LogMergeOutcome MergeLogFiles(const std::string& service, const std::string& file1, const std::string& file2,
                              const std::string& merged);

}  // namespace nebw
