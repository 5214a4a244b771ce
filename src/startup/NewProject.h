#pragma once
// What the new-project dialog computes besides its windows: the receiving-antenna discrimination
// table the start-up fills, the zoom steps and the map width of the zoom box, the captions the
// main window shows for a new project, and how the command line is read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

// Attenuation in dB of the receiving antenna for a signal arriving `angle` whole degrees away from
// its main direction (0..360), per antenna band 0..3. Band 0 is an antenna without
// discrimination; bands 1..3 step up to 6, 12 and 16 dB behind the antenna. Angles past 180 mirror
// the other side; 360 is the main direction again.
class RxDiscriminationTable {
public:
    static constexpr int kAngles = 361;
    static constexpr int kBands = 4;
    // Any angle outside 0..360 or band outside 0..3 throws std::out_of_range.
    std::int16_t operator()(int angle, int band) const { return values_.at(Slot(angle, band)); }
    std::int16_t& operator()(int angle, int band) { return values_.at(Slot(angle, band)); }
    bool operator==(const RxDiscriminationTable&) const = default;

private:
    static std::size_t Slot(int angle, int band) {
        if (angle < 0 || angle >= kAngles || band < 0 || band >= kBands) return std::size_t(-1);
        return static_cast<std::size_t>(angle) * kBands + static_cast<std::size_t>(band);
    }
    std::array<std::int16_t, kAngles * kBands> values_{};
};

// The table as the start-up computes it (steps for checking: band 1 reaches 1 dB at 52 degrees and
// 6 dB at 69, band 2 1 dB at 29 and 12 dB at 59, band 3 1 dB at 23 and 16 dB at 59).
RxDiscriminationTable ComputeRxDiscriminationTable();

// What the new-project dialog holds for the rest of the program: the name, site, map centre,
// map width and service of the next new project, as the texts the dialog shows. The dialog shows
// the record in its boxes and takes every edit of a box into it at once; the other windows read
// the record and change it through the dialog's named operations.
struct NewProjectSetting {
    std::string ProjectName = "NewProject";
    std::string SiteSearch;       // the site list's text
    std::string SiteName;
    std::string SiteLongitude;    // CoordinateText, or what the user typed
    std::string SiteLatitude;
    std::string CentreLongitude;  // the map centre: a copy of the site's position, moved by the map
    std::string CentreLatitude;
    std::string ZoomLevelKm;      // the zoom box: map width in km
    std::string scala;            // map width in metres, from the zoom box at "Go to Map"
    std::string Service;          // empty while no service is chosen
    std::string Municipality;     // of the picked site
    bool operator==(const NewProjectSetting&) const = default;
};

// The map widths in km of the eleven zoom steps, as the zoom box lists them.
inline constexpr int kZoomLevelCount = 11;
using ZoomLevelWidths = std::array<std::int32_t, kZoomLevelCount>;
inline constexpr ZoomLevelWidths kZoomLevelWidths{10, 20, 50, 100, 200, 500, 750, 1000, 1500, 2000, 5000};

// The zoom step of a map scale: the first step whose width is at least MapScale / 1000, so a
// width between two steps takes the larger one; `current` when no step is that wide (or the table
// is still empty).
int ZoomLevelIndexFor(double mapScale, const ZoomLevelWidths& table, int current);
// The town labels shown at a zoom step: ZoomLevelIndex - 3, not below 0.
int TownDensityLevelFor(int zoomLevelIndex);
// Steps above this one (maps wider than 1000 km) switch the road layer off.
inline constexpr int kLastZoomLevelWithRoads = 7;

// The hidden map-width box `scala`: the zoom box's number times 1000, as the shortest plain number
// text ("5000" gives "5000000", "0.5" gives "500"); "0" for a text that is no number ("abc",
// "12,5", "5 6").
std::string ScalaText(std::string_view zoomText);
// The map widths a zoom box takes, in km: from a metre to half the earth's circumference.
inline constexpr const char* kZoomBoxCaption = "Zoom Lev.";
inline constexpr double kNarrowestMapKm = 0.001;
inline constexpr double kWidestMapKm = 20000;
// The refusal of a zoom box text that gives no map (no number, as every number box reads it, or a
// width outside kNarrowestMapKm..kWidestMapKm), naming the box; nullopt for a map width.
std::optional<std::string> MapWidthRefusal(std::string_view zoomText);
bool IsMapWidthText(std::string_view zoomText);
// "Zoom Lev: " and MapScale / 1000 as "#0.0" ("Zoom Lev: 200.0").
std::string ZoomCaption(double mapScale);
// "Elev " and the ground elevation as "#0.0" and " m" ("Elev 132.0 m").
std::string ElevationCaption(float groundElevation);
// The main window's caption of a project that has no file yet.
inline constexpr const char* kNewProjectCaption = "NEB World - New Project";

// The command line names a project file when "NEB" (any case) occurs within its last six
// characters, after its first one (so a closing quote may follow the extension). Shorter command
// lines never do.
bool IsProjectCommandLine(std::string_view commandLine);
// Administrator mode is asked for by the option "--admin" as a separate word of the command line.
// Takes every such word out of `commandLine` (with its separating blank) and says whether there
// was one; the rest is left as it was, so a project path keeps its blanks.
bool TakeAdminOption(std::string& commandLine);

}  // namespace nebw
