#pragma once
// Files replaced together (ReplaceFilesTogether of TextFile.h) made recoverable: the replacement
// keeps a journal, "<last file>.~rep", and a link to each old file, "<file>.~old", until it ends,
// so that one cut short (the program killed, the machine off) is finished or undone the next
// time the files are opened or saved. Cut before every old file was kept aside it is undone,
// after that it is finished, but only when every new file still to be put in place is there and
// is the one written (the journal holds each one's size and checksum); otherwise the old files
// come back. Every file stays in place throughout.
//
// A journal found beside the files may not be one this program wrote (a copied folder, a damaged
// disk, a hand-made file), so it is trusted only for names its own replacement could have
// written: files in the journal's folder or below it, reached without any symbolic link, named
// as the writer names them ("<file>.~tmp" its temporary file, "<file>.~old" its kept one), the
// last one being the journal's own, each one a name its writer replaces (JournalNames). Anything
// else makes the journal damaged, and a damaged journal touches nothing.

#include "core/TextFile.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nebw {

// Whether a file, named relative to the journal's folder with "/" between folders, is one the
// writer of that journal replaces ("Rete.csv" beside "Rete.NEB", say).
using JournalNames = std::function<bool(const std::string& name)>;

// A journal that is not followed: unreadable, cut, changed, or naming a file its writer could not
// have written. Nothing was touched.
class DamagedJournal : public FileError {
public:
    DamagedJournal(std::string journal, std::string fault);
    const std::string& Journal() const { return journal_; }
    // What was wrong, as a planner reads it: "it is empty", "it names Other.NEB", ...
    const std::string& Fault() const { return fault_; }

private:
    std::string journal_;
    std::string fault_;
};

// ReplaceFilesTogether with afterStep called after each step with its number from 0 (tests stop
// the work there, as a killed program would).
void ReplaceFilesTogether(const std::vector<std::pair<std::string, std::string>>& files,
                          const std::function<void(int)>& afterStep);
// Finishes or undoes the interrupted replacement whose last file is `lastPath`, leaving either
// all its files old or all new and no journal, link or temporary file of it. Without a journal
// only a left temporary file of `lastPath` is removed. True when there was a journal. Throws
// DamagedJournal (the journal stays) or FileError when a file cannot be moved (the journal then
// stays for the next try).
bool FinishInterruptedReplacement(const std::string& lastPath, const JournalNames& mayName);
// The same for every journal in the folder; the texts of the ones that failed.
std::vector<std::string> FinishInterruptedReplacementsIn(const std::string& folder,
                                                         const JournalNames& mayName) noexcept;

// Whether these files stand as one replacement left them: none has a kept old copy
// ("<file>.~old") that differs from it. A replacement cut short after it had put a file in place
// leaves one that differs.
bool KeptCopiesMatch(const std::vector<std::string>& files);
// Renames a damaged journal to "<journal>.damaged" (a number added where that name is taken), so
// that it blocks no later open and stays for a look; the new name.
std::string PutJournalAside(const std::string& journal);

}  // namespace nebw
