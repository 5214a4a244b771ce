// The station editor's load of a picked station (cmbStation_Click, LoadStationFields): any bytes as
// the stations file, every station listed for each service picked in turn, fill the editor's boxes
// or say why not; the boxes then hold one line each and the shown slot is untouched.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "core/ProtectionState.h"
#include "core/ScriptedInteraction.h"
#include "startup/SettingsFile.h"
#include "stations/StationEditor.h"
#include "stations/StationSlots.h"
#include "stations/StationsFile.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace nebw;

namespace {

bool OneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string app = fuzz::FreshFolder("editor");
    const std::string path = fuzz::WriteScratch("editor/stations.sta", fuzz::Bytes(data, size));
    for (const char* kind : {"RADIO", "DVBT", "DAB VHF"}) {
        const std::string service = kind;
        StationSlots stations;
        stations.SetStartValues(app);
        bool demLoaded = false, mpActive = false;
        MapWindow map;
        std::int32_t demMaxHeight = 0;
        ProtectionState protection;
        Settings settings;
        settings.DbStationPath = path;
        settings.DbSitePath = app + "/site.sit";
        ScriptedInteraction ui;
        StationEditor editor({stations, SlotCacheHooks{}, demLoaded, map, demMaxHeight, protection, settings, app,
                              service, mpActive, ui},
                             StationEditorHooks{});
        editor.FormActivate();
        const std::vector<std::string> names = FillStationList(path, service);
        for (std::size_t i = 0; i < names.size() && i < 3; ++i) {
            editor.controls.cmbStation = names[i];
            editor.cmbStation_Click();
            for (const std::string& box : editor.controls.Text1) fuzz::Check(OneLine(box), "a box holds one line");
            for (const std::string& box : editor.controls.posta) fuzz::Check(OneLine(box), "a position box holds one line");
            fuzz::Check(editor.controls.Text2 == "1", "the shown slot stays");
        }
    }
    return 0;
}
