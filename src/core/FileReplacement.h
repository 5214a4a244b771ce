#pragma once
// Files replaced together (ReplaceFilesTogether of TextFile.h) made recoverable: the replacement
// keeps a journal, "<last file>.~rep", and a link to each old file, "<file>.~old", until it ends,
// so that one cut short (the program killed, the machine off) is finished or undone the next
// time the files are opened or saved. Cut before every old file was kept aside it is undone,
// after that it is finished; every file stays in place throughout. The journal names the files
// relative to its folder, so every file must lie in the last file's folder or below it, and a
// journal found in a folder can touch nothing outside it.

#include "core/TextFile.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nebw {

// ReplaceFilesTogether with afterStep called after each step with its number from 0 (tests stop
// the work there, as a killed program would).
void ReplaceFilesTogether(const std::vector<std::pair<std::string, std::string>>& files,
                          const std::function<void(int)>& afterStep);
// Finishes or undoes the interrupted replacement whose last file is `lastPath`, leaving either
// all its files old or all new and no journal, link or temporary file of it. Without a journal
// only a left temporary file of `lastPath` is removed. True when there was a journal. Throws
// FileError when the journal is damaged or names a file outside its folder, or a file cannot be
// moved; the journal then stays for the next try.
bool FinishInterruptedReplacement(const std::string& lastPath);
// The same for every journal in the folder; the texts of the ones that failed.
std::vector<std::string> FinishInterruptedReplacementsIn(const std::string& folder) noexcept;

}  // namespace nebw
