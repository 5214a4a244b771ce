// The journal of a project's save, read back when the project is opened after an interrupted
// save: whatever it holds, nothing outside the project's own two files and their temporary and
// kept copies changes (not a file reached through the link in the project's folder, not another
// project beside it), a journal refused changes nothing at all (a whole project's journal is only
// put aside), and one followed to its end is gone.
//
// The input is the journal, then optionally a NUL and one byte whose bits spoil the fixture the
// way an interrupted save or a damaged disk can: 1 the project's temporary file missing, 2 it cut
// short, 4 the population's temporary file missing, 8 the old files kept aside as a save keeps
// them, 16 the project's kept copy other than the project.
#include "FuzzSupport.h"
#include "core/FileReplacement.h"
#include "core/TextFile.h"
#include "project/ProjectIO.h"

#include <filesystem>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fuzz::TwoTexts input = fuzz::SplitAtNul(fuzz::Bytes(data, size));
    const int spoil = input.second.empty() ? 0 : static_cast<unsigned char>(input.second[0]);
    const std::string root = fuzz::FreshFolder("journal");
    fuzz::WriteScratch("journal/outside/victim.txt", "outside");
    fuzz::WriteScratch("journal/outside/victim.txt.~tmp", "new outside");
    const std::string neb = fuzz::WriteScratch("journal/project/Rete.NEB", "old project");
    fuzz::WriteScratch("journal/project/Rete.csv", "old population");
    fuzz::WriteScratch("journal/project/Other.NEB", "another project");
    fuzz::WriteScratch("journal/project/Other.NEB.~tmp", "new other project");
    fuzz::WriteScratch("journal/project/sub/Rete.NEB", "a project in a sub-folder");
    if (!(spoil & 1)) fuzz::WriteScratch("journal/project/Rete.NEB.~tmp", (spoil & 2) ? "new pro" : "new project");
    if (!(spoil & 4)) fuzz::WriteScratch("journal/project/Rete.csv.~tmp", "new population");
    if (spoil & 8) {
        fuzz::WriteScratch("journal/project/Rete.NEB.~old", "old project");
        fuzz::WriteScratch("journal/project/Rete.csv.~old", "old population");
    }
    if (spoil & 16) fuzz::WriteScratch("journal/project/Rete.NEB.~old", "older project");
    std::error_code ec;
    fs::create_directory_symlink("../outside", fs::path(root) / "project" / "lnk", ec);
    fuzz::WriteScratch("journal/project/Rete.NEB.~rep", input.first);

    // Everything but the project's own files, which a followed journal may change.
    const auto others = [&root] {
        auto entries = fuzz::Snapshot(root);
        std::erase_if(entries, [](const auto& e) {
            for (const char* own : {"project/Rete.NEB", "project/Rete.csv"})
                if (e.first.rfind(own, 0) == 0 && e.first.find('/', 8) == std::string::npos) return true;
            return false;
        });
        return entries;
    };
    const auto before = others();
    const auto whole = fuzz::Snapshot(root);
    std::string note;
    bool refused = false;
    try {
        note = RecoverProjectFiles(neb);
    } catch (const FileError&) {
        // Refused, the project not whole, or cut short by a file that could not be moved: the
        // opening reports it.
        refused = true;
    }
    fuzz::Check(before == others(), "nothing but the project's own files changes");
    if (!note.empty()) {
        // Refused and put aside: the journal moved, nothing else.
        auto now = fuzz::Snapshot(root);
        fuzz::Check(!FileExists(neb + ".~rep") && now.erase("project/Rete.NEB.~rep.damaged") == 1,
                    "a refused journal is put aside");
        auto was = whole;
        was.erase("project/Rete.NEB.~rep");
        fuzz::Check(now == was, "a refused journal changes nothing");
    } else if (!refused) {
        fuzz::Check(!FileExists(neb + ".~rep"), "a journal followed is gone");
        for (const char* left : {".~tmp", ".~old"})
            fuzz::Check(!FileExists(neb + left), "a journal followed leaves no temporary or kept file");
    }
    return 0;
}
