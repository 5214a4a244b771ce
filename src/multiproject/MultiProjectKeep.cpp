/*
 * Keeps the state that a multi-project run overwrites and gives it back, by three separate routes.
 * The option set goes through a file of its own. Slot 0 becomes one text line, which is read back
 * in two stages: the layout splits and checks the fields, then the record conversion fills a
 * station. The map view is copied field by field in memory. The conversion also serves as the
 * layout's own check, so a line passes only if it can become a station.
 */
#include "multiproject/MultiProjectKeep.h"

#include "core/FileHelpers.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "multiproject/LineRecords.h"
#include "core/TextTable.h"
#include "mapview/MapViewState.h"
#include "stations/SiteFile.h"
#include "stations/StationsFile.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

namespace nebw {

namespace {

// Fields 0 to 21, so the conversion may index up to f[21] once this count is met.
constexpr std::size_t kStationTmpFields = 22;

// Reads the field's text and throws instead of returning a default. The layout's check turns that
// invalid_argument into a damaged line.
double Number(const std::vector<std::string>& fields, std::size_t i) {
    double value = 0;
    if (!ParseWholeNumber(fields[i], value))
        throw std::invalid_argument("station_tmp.txt field " + std::to_string(i) + " is no number");
    return value;
}

template <class T>
T Rounded(const std::vector<std::string>& fields, std::size_t i) {
    const double value = RoundHalfEven(Number(fields, i));
    // Tested before the cast, because converting an out-of-range double to an integer is
    // undefined. The negated form also refuses NaN. For a 16-bit field 32767.5 rounds to 32768 and
    // is refused.
    if (!(value >= static_cast<double>(std::numeric_limits<T>::min()) &&
          value <= static_cast<double>(std::numeric_limits<T>::max())))
        throw std::invalid_argument("station_tmp.txt field " + std::to_string(i) + " is out of range");
    return static_cast<T>(value);
}

// Blanks around the word are allowed, but its case must match exactly.
bool Stereo(std::string_view text) {
    const std::string_view t = TrimBlanks(text, " ");
    if (t == "True") return true;
    if (t == "False") return false;
    throw std::invalid_argument("station_tmp.txt field 13 is neither True nor False");
}

}  // namespace

void KeepMpOptions(const OptionSet& options, const std::string& appPath, const std::string& service,
                   std::string& keptService) {
    SaveFileOption(options, appPath, kMpOptionFileName);
    keptService = service;
}

bool PutBackMpOptions(OptionSet& options, const std::string& appPath, const std::string& currentService,
                      const std::string& keptService, UserInteraction& ui) {
    const std::string path = OptionFilePath(appPath, kMpOptionFileName, std::nullopt);
    if (!FileExists(path)) return false;
    // Loading into a separate set leaves the one in force untouched when the read fails or the
    // service has changed.
    OptionSet kept = options;
    const bool read = LoadFileOption(kept, appPath, kMpOptionFileName, std::nullopt, ui);
    std::error_code ec;
    // Removed before either outcome is decided, so a failed read does not leave the copy for the
    // next closing. A failed removal is ignored through ec.
    std::filesystem::remove(path, ec);
    if (!read || keptService.empty()) return false;
    // If the copy was taken under TV and DVBT is now in force, only TV's option file is rewritten
    // below and `options` stays as it is.
    if (keptService == currentService) options = kept;
    SaveFileOption(kept, appPath, "option", keptService);
    return true;
}

// The two stereo words must stay those that Stereo() and the layout's "stereo" field accept.
std::string StationTmpLine(std::string_view PrjService, const StationRecord& s) {
    return StationFieldsLine(PrjService, s.TxStationName, s, {"True", "False", 15});
}

// Built once, on the first call, and shared afterwards. The order of the fields must match the
// indexes used in StationFromTmpLine.
const TableLayout& StationTmpLayout() {
    static const TableLayout made = [] {
        const auto text = [](std::string_view name) { return TableFieldSpec{name, TableField::Text, true, 0}; };
        const auto number = [](std::string_view name, Quantity quantity) { return QuantityField(name, quantity); };
        TableLayout layout;
        layout.name = "kept station file";
        // Each number of its quantity, as the station editor takes it; the codes as the slot holds
        // them. The frequency is held to the widest of the services: the service field is not read.
        layout.kinds = {DelimitedLine(
            "station", ';',
            {CodeField("service", {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"}, true), text("name"),
             text("site"), number("longitude", Quantity::Longitude), number("latitude", Quantity::Latitude),
             number("elevation", Quantity::GroundElevation), number("radius", Quantity::StudyRadius),
             text("broadcaster"), number("frequency", Quantity::FrequencyAnyService), text("channel"),
             CodeField("offset class", {"0", "1", "2"}), number("power", Quantity::TxPower),
             number("extra loss", Quantity::Loss), CodeField("stereo", {"True", "False"}),
             number("delay", Quantity::LocalDelay), text("antenna folder"), text("antenna name"),
             number("gain", Quantity::AntennaGain), CodeField("polarisation", {"0", "1", "2"}),
             number("rotation", Quantity::Rotation), number("tilt", Quantity::Tilt),
             number("height", Quantity::AntennaHeight)})};
        layout.onDamaged = OnDamagedLine::Refuse;
        // The program writes the file: a line cut before its end is a station kept in part.
        layout.programWrites = true;
        // The words and ranges of the station's own fields.
        layout.check = ConvertsWithoutError([](const TableRecord& r) { return StationFromTmpLine(r, StationRecord{}); });
        return layout;
    }();
    return made;
}

// ReadOneLine drops the check from its copy of the layout, so the conversion runs once, here, and
// its exception can name the field at fault.
StationRecord StationFromTmpLine(std::string_view line, StationRecord s) {
    // The line as the file holds it, with its end.
    const std::optional<TableRecord> record =
        ReadOneLine(std::string(line) + "\r\n", StationTmpLayout(), kStationTmpFileName);
    if (!record) throw std::invalid_argument(kStationTmpFileName + std::string(" is damaged"));
    return StationFromTmpLine(*record, s);
}

// Works on its own copy of the station, so a throw halfway through leaves the caller's slot
// unchanged.
StationRecord StationFromTmpLine(const TableRecord& record, StationRecord s) {
    const std::vector<std::string>& f = record.fields;
    if (f.size() < kStationTmpFields) throw std::invalid_argument("station_tmp.txt holds too few fields");
    s.TxStationName = TrimBlanks(f[1], " ");
    s.TxSiteName = TrimBlanks(f[2], " ");
    s.TxLon = record.Number(3);
    s.TxLat = record.Number(4);
    s.TxGroundElev = static_cast<float>(Number(f, 5));
    s.TxRadiusKm = Rounded<std::int32_t>(f, 6);
    s.TxBroadcaster = TrimBlanks(f[7], " ");
    s.TxFreqMHz = record.Number(8);
    // Taken with its blanks, as is the antenna folder below, while the names are trimmed.
    s.TxChannel = f[9];
    s.TxOffsetClass = Rounded<std::int16_t>(f, 10);
    s.TxPowerW = Number(f, 11);
    // Rounded to tenths, halves to even: 1.25 becomes 12.5, then 12, and is stored as 1.2.
    s.TxMiscLoss = static_cast<float>(RoundHalfEven(Number(f, 12) * 10) / 10);
    s.TxStereo = Stereo(f[13]);
    // The fraction is cut off, not rounded: 12.9 gives 12.
    s.TxDelayUs = static_cast<float>(std::trunc(Number(f, 14)));
    s.TxAntennaDir = f[15];
    s.TxAntennaName = TrimBlanks(f[16], " ");
    s.TxGain = Number(f, 17);
    s.TxPolarization = Rounded<std::int16_t>(f, 18);
    s.TxRotation = Rounded<std::int16_t>(f, 19);
    s.TxTilt = Number(f, 20);
    s.TxHeightAgl = static_cast<float>(Number(f, 21));
    return s;
}

// A field added here needs its counterpart in RestoreSavedView, or it is kept and never put back.
SavedMapView TakeSavedView(const MapWindow& map, const LayerSwitches& layers, const MapViewState& view,
                           const StationRecord& slot0) {
    SavedMapView saved;
    saved.MapCentreLat = map.MapCentreLat;
    saved.MapCentreLon = map.MapCentreLon;
    saved.MapScale = map.MapScale;
    saved.MapShowProvBounds = layers.MapShowProvBounds;
    saved.MapShowRegionBounds = layers.MapShowRegionBounds;
    saved.MapShowRoads = layers.MapShowRoads;
    saved.MapShowHighways = layers.MapShowHighways;
    saved.TownDensityLevel = view.TownDensityLevel;
    saved.TxLon = slot0.TxLon;
    saved.TxLat = slot0.TxLat;
    saved.TxSiteName = slot0.TxSiteName;
    // The station line has no field for the pattern text, so this copy is what preserves it.
    saved.TxPatternText = slot0.TxPatternText;
    return saved;
}

// Of slot 0 only the position, site name and pattern text are written. Its other fields come back
// through the station line.
void RestoreSavedView(const SavedMapView& saved, MapWindow& map, LayerSwitches& layers, MapViewState& view,
                      StationRecord& slot0) {
    map.MapCentreLat = saved.MapCentreLat;
    map.MapCentreLon = saved.MapCentreLon;
    map.MapScale = saved.MapScale;
    layers.MapShowProvBounds = saved.MapShowProvBounds;
    layers.MapShowRegionBounds = saved.MapShowRegionBounds;
    layers.MapShowRoads = saved.MapShowRoads;
    layers.MapShowHighways = saved.MapShowHighways;
    view.TownDensityLevel = saved.TownDensityLevel;
    slot0.TxLon = saved.TxLon;
    slot0.TxLat = saved.TxLat;
    slot0.TxSiteName = saved.TxSiteName;
    slot0.TxPatternText = saved.TxPatternText;
}

}  // namespace nebw
