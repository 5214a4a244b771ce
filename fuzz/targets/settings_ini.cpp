// neb.ini through the start-up loader: a file that cannot be read changes nothing; a loaded one
// is saved and loads again to the same file.
#include "FuzzSupport.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/SettingsFile.h"

using namespace nebw;

namespace {

std::string Saved(const Settings& settings, const SettingsSlot0& slot0, const std::string& folder) {
    SaveINI(settings, slot0, folder);
    return ReadFileBytes(SettingsFilePath(folder)).value_or("<unreadable>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch(std::string("app/") + kSettingsFileName, fuzz::Bytes(data, size));
    fuzz::WriteScratch(std::string("app/") + kSettingsBaseFileName, "base\r\n");
    const std::string check = fuzz::FreshFolder("check");

    Settings settings;
    SettingsSlot0 slot0;
    const std::string before = Saved(settings, slot0, check);
    ScriptedInteraction ui;
    const auto tidy = [](const std::string&) {};
    try {
        const SettingsLoadResult result = LoadINI(settings, slot0, app, ui, tidy);
        if (result.Status != SettingsLoadStatus::Loaded) {
            fuzz::Check(Saved(settings, slot0, check) == before, "a neb.ini that ends the program changes nothing");
            return 0;
        }
    } catch (const FileError&) {
        fuzz::Check(Saved(settings, slot0, check) == before, "an unreadable neb.ini changes nothing");
        return 0;
    }
    (void)ReadIniLine9(app);

    // The first reload may still fill values in (an empty recent entry is stored as its number, a
    // missing projects folder becomes the program folder's); from then on a saved file loads as
    // it was saved. The zoom line is read as metres above 5000, so a map width above 5000 km
    // would shrink on every load: the comparison takes one within the range.
    settings.ZoomLevelKm = "750";
    std::string saved = Saved(settings, slot0, check);
    std::string previous;
    for (int round = 0; round < 2; ++round) {
        Settings again;
        SettingsSlot0 slot0Again;
        slot0Again.TxAntennaName = slot0.TxAntennaName;  // written, never read back
        (void)LoadINI(again, slot0Again, check, ui, tidy);
        previous = saved;
        saved = Saved(again, slot0Again, check);
    }
    fuzz::Check(saved == previous, "a saved neb.ini loads as it was saved:\n" + previous + "\n----\n" + saved);
    return 0;
}
