#pragma once
// What the multi-project window keeps while it is open, because its runs overwrite the current
// project: transmitter slot 0 in the program folder's station_tmp.txt, and the map view
// (MpSavedView), both put back when the window closes; and the option set, in option_mp0.txt, put
// back into the option file of the service it belongs to.
//
// station_tmp.txt holds one CRLF line of 22 ";"-separated fields in the order of a stations-file
// line without its save date and time: the service, then slot 0's name and site (upper case), its
// position, ground height, radius, broadcaster, frequency, channel, offset class, power, extra
// loss, stereo ("True"/"False"), delay, antenna folder and name, gain, polarisation, rotation, tilt
// and height above ground. Numbers are the shortest decimal text with "." (98.5, 1000, 41.25).

#include "core/LayerSwitches.h"
#include "core/MapWindow.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"

#include <string>
#include <string_view>

namespace nebw {

struct TableLayout;
struct TableRecord;

struct MapViewState;
class UserInteraction;

inline constexpr const char* kStationTmpFileName = "station_tmp.txt";
// Base name of the option file that keeps the option set of the opening (digit 0, no service).
inline constexpr const char* kMpOptionFileName = "option_mp";

// Writes the option set of `service` into option_mp0.txt and records that service in
// `keptService`, as the window's opening and every option save during its mode do. Throws
// FileError as SaveFileOption; `keptService` then keeps the service of the copy on disk.
void KeepMpOptions(const OptionSet& options, const std::string& appPath, const std::string& service,
                   std::string& keptService);

// Closing: the kept copy goes back into the option file of `keptService`, the service it was
// taken from, and becomes the set in force only when that service is still `currentService`;
// the set of another service now in force, and its file, are left alone. The copy is removed
// (also when it could not be read, which LoadFileOption reports, or when no service was recorded:
// then it is no copy of this run). False when nothing was put back; a failed write throws
// FileError after the copy is removed.
bool PutBackMpOptions(OptionSet& options, const std::string& appPath, const std::string& currentService,
                      const std::string& keptService, UserInteraction& ui);

// The line of slot 0, without its line end.
std::string StationTmpLine(std::string_view PrjService, const StationRecord& slot0);

// Slot 0 as a kept line gives it back: fields 1..21 over `slot0` (field 0, the service, is not
// read). The pattern text is left as it is; the caller loads the pattern of the restored folder
// and name and then puts the gain back. Throws std::invalid_argument naming the field for a line
// of fewer than 22 fields or a number field that holds no number; nothing is returned then.
StationRecord StationFromTmpLine(std::string_view line, StationRecord slot0);
StationRecord StationFromTmpLine(const TableRecord& record, StationRecord slot0);
// The layout of station_tmp.txt: lines of the 22 fields StationTmpLine writes, every number
// checked; a damaged line refuses the file (a station kept in part is another station).
const TableLayout& StationTmpLayout();

// The map view and slot 0's place, kept when the window opens and put back when it closes.
struct SavedMapView {
    ArcSecondCoordinate MapCentreLat = 0;
    ArcSecondCoordinate MapCentreLon = 0;
    double MapScale = 0;
    bool MapShowProvBounds = false;
    bool MapShowRegionBounds = false;
    bool MapShowRoads = false;
    bool MapShowHighways = false;
    int TownDensityLevel = 0;
    ArcSecondCoordinate TxLon = 0;  // slot 0
    ArcSecondCoordinate TxLat = 0;
    std::string TxSiteName;
    // Slot 0's pattern text of the opening: a run leaves the last project's pattern in the slot,
    // and the restore must load the station's own.
    std::string TxPatternText;
};

SavedMapView TakeSavedView(const MapWindow& map, const LayerSwitches& layers, const MapViewState& view,
                           const StationRecord& slot0);
// Puts the kept values back (the map window itself is derived again by the caller).
void RestoreSavedView(const SavedMapView& saved, MapWindow& map, LayerSwitches& layers, MapViewState& view,
                      StationRecord& slot0);

}  // namespace nebw
