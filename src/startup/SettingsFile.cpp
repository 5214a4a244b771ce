#include "startup/SettingsFile.h"

#include "core/Coordinates.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/TownBase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace nebw {

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";
constexpr int kFirstLinkLine = 24;
constexpr int kLinkFolderLine = 41;
constexpr int kOldRecentLine = 24;  // first recent project of a file without the radio-link block
constexpr int kRecentLine = 42;

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s, " ")); }

// Folders and files the base copy names relative to the program folder.
std::string UnderAppPath(const std::string& appPath, const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return JoinPath(appPath, path);
}

// One value a line: a line break inside a value would shift every line after it.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// The centre lines were written in the packed form by older versions.
TableField CentreField(std::string_view text, int latitudeFlag) {
    if (text.find(kDegreeSign) == std::string_view::npos) return TableField::PackedCoord;
    return latitudeFlag == 1 ? TableField::Latitude : TableField::Longitude;
}

std::string CentreText(std::string_view text, int latitudeFlag) {
    return FormatCoord(TableFieldValue(text, CentreField(text, latitudeFlag)).value_or(0), latitudeFlag);
}

std::string FlagText(bool on) { return PrintNumber(on ? -1 : 0); }

std::string ReadWholeFile(const std::string& path) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw FileError(std::string(std::strerror(errno)) + " [" + path + "]");
    std::string bytes;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) throw FileError(std::string(std::strerror(err)) + " [" + path + "]");
    return bytes;
}

// The kinds of the settings file's lines: a text, a number (the zoom and the layer flags), or a
// map centre coordinate, written formatted or, by older versions, packed.
enum SettingsLineKind { kTextLine, kNumberLine, kLongitudeLine, kLatitudeLine, kPackedLine };
constexpr int kZoomLine = 6;
constexpr int kFirstFlagLine = 17;
constexpr int kLastFlagLine = 23;
constexpr int kCentreLongitudeLine = 4;
constexpr int kCentreLatitudeLine = 5;

// The file's lines by number; a damaged line is not there, so its value stays as it was.
class SettingsLines {
public:
    explicit SettingsLines(const TableRead& read) : count_(read.lines) {
        for (const TableRecord& r : read.records) records_.emplace(r.line, &r);
    }
    // Lines in the file, damaged ones included: the layout with the radio-link block has more.
    int Count() const { return count_; }
    // Line n (1-based) is in the file and read.
    bool Has(int n) const { return records_.count(n) != 0; }
    std::string Value(int n) const { return Trimmed(records_.at(n)->fields[0]); }
    double Number(int n) const { return records_.at(n)->Number(0); }

private:
    int count_ = 0;
    std::map<int, const TableRecord*> records_;
};

void ApplyDatabaseLine(Settings& s, const std::string& line, const std::string& appPath) {
    const std::size_t p1 = line.find(';');
    const std::size_t p2 = p1 == std::string::npos ? std::string::npos : line.find(';', p1 + 1);
    const std::string defaultDemographic = JoinPath(appPath, "istat16.idd");
    if (p1 == std::string::npos) {
        s.DbSiteSetting = line;
        s.DbStationPath = JoinPath(appPath, "stations.sta");
        // Without a demographic file the population count has nothing to count with.
        s.DbDemographicPath = defaultDemographic;
    } else if (p2 == std::string::npos) {
        s.DbSiteSetting = line.substr(0, p1);
        s.DbStationPath = line.substr(p1 + 1);
        s.DbDemographicPath = defaultDemographic;
    } else {
        s.DbSiteSetting = line.substr(0, p1);
        s.DbStationPath = line.substr(p1 + 1, p2 - p1 - 1);
        s.DbDemographicPath = line.substr(p2 + 1);
    }
    s.DbSiteSetting = UnderAppPath(appPath, s.DbSiteSetting);
    s.DbStationPath = UnderAppPath(appPath, s.DbStationPath);
    s.DbDemographicPath = UnderAppPath(appPath, s.DbDemographicPath);

    s.DbSitePath = s.DbSiteSetting;
    TownBase town = TownBaseOf(s.DbDemographicPath, appPath);
    s.DbTownCountry = std::move(town.DbTownCountry);
    s.DbTownPath = std::move(town.DbTownPath);
}

// The program's own files have one spelling, so the settings file is looked up exactly.
bool IsFile(const std::string& path, bool& empty) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    empty = st.st_size == 0;
    return true;
}

}  // namespace

std::string SettingsFilePath(const std::string& appPath) { return JoinPath(appPath, kSettingsFileName); }
std::string SettingsBaseFilePath(const std::string& appPath) { return JoinPath(appPath, kSettingsBaseFileName); }

void SaveINI(const Settings& s, const SettingsSlot0& slot0, const std::string& appPath) {
    const LinkParameters& k = s.Link;
    std::vector<std::string> lines = {
        s.SiteName,
        s.SiteLongitude,
        s.SiteLatitude,
        CentreText(s.CentreLongitude, 0),
        CentreText(s.CentreLatitude, 1),
        s.ZoomLevelKm,
        s.SiteSearch,
        s.Municipality,
        s.Service,
        slot0.TxBroadcaster,
        slot0.TxAntennaDir,
        slot0.TxAntennaName,
        s.PrjFolder,
        s.MeasFolder,
        s.PolygonFolder,
        s.DbSiteSetting + ";" + s.DbStationPath + ";" + s.DbDemographicPath,
        FlagText(s.MapShowTownBounds),
        FlagText(s.MapShowProvBounds),
        FlagText(s.MapShowRegionBounds),
        FlagText(s.MapShowHighways),
        FlagText(s.MapShowRoads),
        FlagText(s.MapShowSites),
        FlagText(s.MapDtmAuto),
        k.TxSiteName,
        k.TxLongitude,
        k.TxLatitude,
        k.TxSiteElevation,
        k.FrequencyMHz,
        k.TxPowerW,
        k.TxMiscLoss,
        k.TxAntennaGain,
        k.TxAntennaHeight,
        k.Polarisation,
        k.RxSiteName,
        k.RxLongitude,
        k.RxLatitude,
        k.RxSiteElevation,
        k.RxMiscLoss,
        k.RxAntennaGain,
        k.RxAntennaHeight,
        s.LinkFolder,
    };
    for (int i = 1; i <= kRecentProjectCount; ++i) {
        const std::string& entry = s.PrjRecentFiles[static_cast<std::size_t>(i)];
        lines.push_back(entry.empty() ? PrintNumber(i) : entry);
    }
    for (auto& l : lines) l = OneLine(std::move(l));
    WriteTextLines(SettingsFilePath(appPath), lines);
}

SettingsLoadResult LoadINI(Settings& settings, SettingsSlot0& slot0, const std::string& appPath,
                           UserInteraction& ui, const std::function<void(const std::string& folder)>& tidyAntennaFolder) {
    SettingsLoadResult result;
    const std::string path = SettingsFilePath(appPath);
    if (bool empty = false; !IsFile(path, empty) || empty) {
        if (!CopyFileIfExists(SettingsBaseFilePath(appPath), path)) {
            ui.Message(kRestoreFailedMessage, "NEBW", MessageIcon::Critical);
            result.Status = SettingsLoadStatus::EndProgram;
            return result;
        }
        result.Restored = true;
    }

    const TableRead read = ReadSettingsFile(path);
    if (read.Refused()) {
        ui.Message(read.refusal);
        return result;
    }
    if (read.damaged.Any()) ui.Message(read.DamagedMessage());
    const SettingsLines file(read);
    Settings s = settings;
    const auto take = [&](int n, std::string& target) {
        if (file.Has(n)) target = file.Value(n);
    };
    const auto takePath = [&](int n, std::string& target) {
        if (file.Has(n)) target = UnderAppPath(appPath, file.Value(n));
    };
    const auto takeFlag = [&](int n, bool& target) {
        if (file.Has(n)) target = file.Number(n) != 0;
    };

    take(1, s.SiteName);
    take(2, s.SiteLongitude);
    take(3, s.SiteLatitude);
    if (file.Has(kCentreLongitudeLine)) s.CentreLongitude = FormatCoord(file.Number(kCentreLongitudeLine), 0);
    if (file.Has(kCentreLatitudeLine)) s.CentreLatitude = FormatCoord(file.Number(kCentreLatitudeLine), 1);
    if (file.Has(kZoomLine)) {
        // Older files gave the map width in metres.
        const double v = file.Number(kZoomLine);
        s.ZoomLevelKm = NumberText(v > 5000 ? v / 1000 : v, 15, true);
    }
    take(7, s.SiteSearch);
    take(8, s.Municipality);
    take(9, s.Service);

    std::optional<std::string> broadcaster, antennaDir;
    if (file.Has(10)) broadcaster = file.Value(10);
    if (file.Has(11)) antennaDir = UnderAppPath(appPath, file.Value(11));
    // Line 12, the antenna name, is not read: slot 0 always starts isotropic.

    if (file.Has(13)) {
        s.PrjFolder = UnderAppPath(appPath, file.Value(13));
        if (!FolderExists(s.PrjFolder)) s.PrjFolder = JoinPath(appPath, "projects");
    }
    takePath(14, s.MeasFolder);
    takePath(15, s.PolygonFolder);
    if (file.Has(16)) ApplyDatabaseLine(s, file.Value(16), appPath);

    takeFlag(17, s.MapShowTownBounds);
    takeFlag(18, s.MapShowProvBounds);
    takeFlag(19, s.MapShowRegionBounds);
    takeFlag(20, s.MapShowHighways);
    takeFlag(21, s.MapShowRoads);
    takeFlag(22, s.MapShowSites);
    takeFlag(23, s.MapDtmAuto);

    int recentLine = kOldRecentLine;
    // The older layout ends before the radio-link block: 27 lines against 45.
    if (file.Count() >= kLinkFolderLine) {
        LinkParameters& k = s.Link;
        std::string* const fields[] = {
            &k.TxSiteName,      &k.TxLongitude,   &k.TxLatitude,      &k.TxSiteElevation, &k.FrequencyMHz,
            &k.TxPowerW,        &k.TxMiscLoss,    &k.TxAntennaGain,   &k.TxAntennaHeight, &k.Polarisation,
            &k.RxSiteName,      &k.RxLongitude,   &k.RxLatitude,      &k.RxSiteElevation, &k.RxMiscLoss,
            &k.RxAntennaGain,   &k.RxAntennaHeight,
        };
        int n = kFirstLinkLine;
        for (std::string* field : fields) take(n++, *field);
        takePath(kLinkFolderLine, s.LinkFolder);
        result.LinkBlockRead = true;
        recentLine = kRecentLine;
    }
    for (int i = 1; i <= kRecentProjectCount; ++i) {
        const int n = recentLine + i - 1;
        if (!file.Has(n)) continue;
        const auto at = static_cast<std::size_t>(i);
        s.PrjRecentFiles[at] = file.Value(n);
        result.RecentMenuShown[at] = FileExists(s.PrjRecentFiles[at]);
    }

    // Tidying the antenna folder is the one step that can still fail; it changes no state.
    const std::string& folder = antennaDir ? *antennaDir : slot0.TxAntennaDir;
    if (tidyAntennaFolder) tidyAntennaFolder(folder);

    settings = std::move(s);
    if (broadcaster) slot0.TxBroadcaster = *broadcaster;
    if (antennaDir) slot0.TxAntennaDir = *antennaDir;
    return result;
}

std::string ReadIniLine9(const std::string& appPath) {
    const std::string path = SettingsFilePath(appPath);
    if (bool empty = false; !IsFile(path, empty)) return {};
    const TableRead read = ReadSettingsFile(path);
    const SettingsLines file(read);
    return file.Has(9) ? file.Value(9) : std::string();
}

TableLayout SettingsFileLayout() {
    TableLayout layout;
    layout.name = "settings file";
    layout.kinds = {WholeLine("text", true), OneFieldLine("number", TableField::Number, true),
                    OneFieldLine("longitude", TableField::Longitude, true),
                    OneFieldLine("latitude", TableField::Latitude, true),
                    OneFieldLine("packed coordinate", TableField::PackedCoord, true)};
    // Values stand by line number, blank ones too; a blank number reads 0.
    layout.skipBlankLines = false;
    layout.kindOf = [](std::string_view line, int n) {
        if (n == kCentreLongitudeLine || n == kCentreLatitudeLine) {
            const int flag = n == kCentreLatitudeLine ? 1 : 0;
            switch (CentreField(line, flag)) {
            case TableField::Longitude: return static_cast<int>(kLongitudeLine);
            case TableField::Latitude: return static_cast<int>(kLatitudeLine);
            default: return static_cast<int>(kPackedLine);
            }
        }
        if (n == kZoomLine || (n >= kFirstFlagLine && n <= kLastFlagLine)) return static_cast<int>(kNumberLine);
        return static_cast<int>(kTextLine);
    };
    return layout;
}

TableRead ReadSettingsFile(const std::string& path) {
    return ReadTableBytes(ReadWholeFile(path), SettingsFileLayout(), path);
}

}  // namespace nebw
