// The journal of files replaced together, read back after an interrupted save: whatever it holds,
// the recovery touches nothing outside the journal's folder, and one it follows to its end is gone.
#include "FuzzSupport.h"
#include "core/FileReplacement.h"
#include "core/TextFile.h"

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string root = fuzz::FreshFolder("journal");
    fuzz::WriteScratch("journal/outside.txt", "outside");
    const std::string neb = fuzz::WriteScratch("journal/project/Rete.NEB", "old project");
    fuzz::WriteScratch("journal/project/Rete.csv", "old population");
    fuzz::WriteScratch("journal/project/Rete.NEB.~tmp", "new project");
    fuzz::WriteScratch("journal/project/Rete.csv.~tmp", "new population");
    fuzz::WriteScratch("journal/project/Rete.NEB.~rep", fuzz::Bytes(data, size));
    // The journal's own folder aside, every entry under the scratch folder stays as it is.
    const auto outsideOnly = [&root] {
        auto entries = fuzz::Snapshot(root);
        std::erase_if(entries, [](const auto& e) { return e.first.rfind("project", 0) == 0; });
        return entries;
    };
    const auto before = outsideOnly();
    bool finished = false;
    try {
        finished = FinishInterruptedReplacement(neb);
    } catch (const FileError&) {
        // Refused (damaged, or naming a file outside its folder) or cut short by a file that
        // could not be moved: reported to the opening.
    }
    fuzz::Check(before == outsideOnly(), "nothing outside the journal's folder changes");
    if (finished) fuzz::Check(!FileExists(neb + ".~rep"), "a journal followed is gone");
    return 0;
}
