#include "startup/SettingsFile.h"

#include "core/Coordinates.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/TownBase.h"

#include <algorithm>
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
constexpr int kOldLineCount = 27;   // without the radio-link block, the recent projects in 24..27
constexpr int kNoRecentLineCount = 41;  // the radio-link block without the recent projects
constexpr int kFirstLinkLine = 24;
constexpr int kLinkFolderLine = 41;
constexpr int kOldRecentLine = 24;  // first recent project of a file without the radio-link block
constexpr int kRecentLine = 42;
constexpr int kZoomLine = 6;
constexpr int kCentreLongitudeLine = 4;
constexpr int kCentreLatitudeLine = 5;
// The zoom line gives the map width in km up to this value and in metres above it, as older
// versions wrote it.
constexpr double kZoomMetresAbove = 5000;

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

// What a line of the file holds, and so how it is read and written.
enum class LineValue {
    Text,          // any text, blank included (names, folders, files)
    Coordinate,    // a coordinate as the box that shows it takes it, or blank
    Centre,        // the map centre: a CoordinateText, or the packed form of older versions; or blank
    Zoom,          // the map width, km (metres above kZoomMetresAbove), or blank
    Flag,          // a layer switch: any number, on when not 0; blank is off
    Number,        // a number of its quantity, or blank
    LinkNumber,    // the same, or 0, which the link window answers in its own words
    Service,       // one of the six services
    Polarisation,  // the link's polarisation
};

struct SettingsLine {
    const char* name;  // what the line holds, as a refusal names it
    LineValue value;
    int latitudeFlag = 0;                        // Coordinate and Centre lines
    Quantity quantity = Quantity::Unbounded;     // Number and LinkNumber lines
};

// The 45 lines of the present layout.
const SettingsLine kSettingsLines[kSettingsLineCount] = {
    {"site name", LineValue::Text},
    {"site longitude", LineValue::Coordinate, 0},
    {"site latitude", LineValue::Coordinate, 1},
    {"map centre longitude", LineValue::Centre, 0},
    {"map centre latitude", LineValue::Centre, 1},
    {"zoom level", LineValue::Zoom, 0, Quantity::MapWidth},
    {"site search", LineValue::Text},
    {"municipality", LineValue::Text},
    {"service", LineValue::Service},
    {"broadcaster", LineValue::Text},
    {"antenna folder", LineValue::Text},
    {"antenna name", LineValue::Text},
    {"projects folder", LineValue::Text},
    {"measurement folder", LineValue::Text},
    {"polygon folder", LineValue::Text},
    {"database files", LineValue::Text},
    {"municipal boundaries", LineValue::Flag},
    {"provincial boundaries", LineValue::Flag},
    {"regional boundaries", LineValue::Flag},
    {"highways", LineValue::Flag},
    {"roads", LineValue::Flag},
    {"site markers", LineValue::Flag},
    {"automatic elevation colours", LineValue::Flag},
    {"link TX site name", LineValue::Text},
    {"link TX longitude", LineValue::Coordinate, 0},
    {"link TX latitude", LineValue::Coordinate, 1},
    {"link TX elevation", LineValue::Number, 0, Quantity::GroundElevation},
    {"link frequency", LineValue::LinkNumber, 0, Quantity::LinkFrequency},
    {"link TX power", LineValue::LinkNumber, 0, Quantity::LinkPower},
    {"link TX misc loss", LineValue::Number, 0, Quantity::Loss},
    {"link TX antenna gain", LineValue::Number, 0, Quantity::AntennaGain},
    {"link TX antenna height", LineValue::Number, 0, Quantity::AntennaHeight},
    {"link polarisation", LineValue::Polarisation},
    {"link RX site name", LineValue::Text},
    {"link RX longitude", LineValue::Coordinate, 0},
    {"link RX latitude", LineValue::Coordinate, 1},
    {"link RX elevation", LineValue::Number, 0, Quantity::GroundElevation},
    {"link RX misc loss", LineValue::Number, 0, Quantity::Loss},
    {"link RX antenna gain", LineValue::Number, 0, Quantity::AntennaGain},
    {"link RX antenna height", LineValue::Number, 0, Quantity::AntennaHeight},
    {"link folder", LineValue::Text},
    {"recent project 1", LineValue::Text},
    {"recent project 2", LineValue::Text},
    {"recent project 3", LineValue::Text},
    {"recent project 4", LineValue::Text},
};

const std::vector<std::string_view> kServiceCodes = {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"};
const std::vector<std::string_view> kPolarisationCodes = {"Vertical", "Horizontal", "Dual", "V", "H"};

// The kinds of the layout: one for each of the 45 lines, by index, then the packed forms of the
// two centre lines.
constexpr int kPackedCentreLongitudeKind = kSettingsLineCount;
constexpr int kPackedCentreLatitudeKind = kSettingsLineCount + 1;

// The entry of kSettingsLines that line n (1-based) of a file of `lineCount` lines holds; -1
// for a line count that is no layout.
int LineEntry(int n, int lineCount) {
    if (n < 1 || n > lineCount) return -1;
    if (lineCount == kSettingsLineCount || lineCount == kNoRecentLineCount) return n - 1;
    if (lineCount != kOldLineCount) return -1;
    return n < kOldRecentLine ? n - 1 : kRecentLine - 1 + (n - kOldRecentLine);
}

bool IsLayoutLineCount(int lineCount) {
    return lineCount == kSettingsLineCount || lineCount == kNoRecentLineCount || lineCount == kOldLineCount;
}

// The zoom line's number in km.
double ZoomKm(double v) { return v > kZoomMetresAbove ? v / 1000 : v; }

std::optional<double> TypedCoordinate(std::string_view text, int latitudeFlag) {
    return ReadCoordinate(text, latitudeFlag, CoordinateForm::Typed).seconds;
}

// The centre lines were written in the packed form by older versions.
TableField CentreField(std::string_view text, int latitudeFlag) {
    if (text.find(kDegreeSign) == std::string_view::npos) return TableField::PackedCoord;
    return latitudeFlag == 1 ? TableField::Latitude : TableField::Longitude;
}

std::optional<double> CentreValue(std::string_view text, int latitudeFlag) {
    TableFieldSpec field("centre", CentreField(text, latitudeFlag), false, 0,
                         latitudeFlag == 1 ? Quantity::Latitude : Quantity::Longitude);
    return TableFieldValue(TrimBlanks(text, " "), field);
}

bool CodeHeld(std::string_view text, const std::vector<std::string_view>& codes) {
    return std::find(codes.begin(), codes.end(), TrimBlanks(text, " ")) != codes.end();
}

// What SaveINI writes for a value, in the form its line's reader takes: a box that holds no value
// of its line (a coordinate box with "abc" in it, a zoom of "0") is written blank, and comes back
// as an empty box.
std::string SavedValue(const SettingsLine& line, const std::string& value) {
    const std::string text = Trimmed(OneLine(value));
    switch (line.value) {
        case LineValue::Text:
        case LineValue::Flag: return OneLine(value);
        case LineValue::Coordinate: return TypedCoordinate(text, line.latitudeFlag) ? text : std::string();
        case LineValue::Centre: {
            std::optional<double> seconds = CentreValue(text, line.latitudeFlag);
            if (!seconds) seconds = TypedCoordinate(text, line.latitudeFlag);
            return seconds ? FormatCoord(*seconds, line.latitudeFlag) : std::string();
        }
        case LineValue::Zoom: {
            // "1 000" as the box takes it; written as a plain number, in metres where km would be
            // read as metres.
            const std::optional<double> km = BoxNumber(text);
            if (!km || !InRange(line.quantity, *km)) return {};
            return NumberText(*km > kZoomMetresAbove ? *km * 1000 : *km, 15, true);
        }
        case LineValue::Number:
        case LineValue::LinkNumber: {
            const std::optional<double> v = BoxNumber(text);
            if (!v || !(InRange(line.quantity, *v) || (line.value == LineValue::LinkNumber && *v == 0))) return {};
            // As typed where the file reads it so ("1.50"), else as a plain number ("1 000").
            return FieldNumber(text) ? text : NumberText(*v, 15, true);
        }
        case LineValue::Service: return CodeHeld(text, kServiceCodes) ? text : std::string(kServiceCodes.front());
        case LineValue::Polarisation:
            return CodeHeld(text, kPolarisationCodes) ? text : std::string(kPolarisationCodes.front());
    }
    return text;
}

// The file's lines by number; a line the file does not have is not there, so its value stays.
class SettingsLines {
public:
    explicit SettingsLines(const TableRead& read) : count_(read.lines) {
        for (const TableRecord& r : read.records) records_.emplace(r.line, &r);
    }
    // Lines in the file: the layout with the radio-link block has more.
    int Count() const { return count_; }
    // Line n (1-based) is in the file.
    bool Has(int n) const { return records_.count(n) != 0; }
    std::string Value(int n) const { return Trimmed(records_.at(n)->fields[0]); }
    double Number(int n) const { return records_.at(n)->Number(0); }
    bool Blank(int n) const { return records_.at(n)->Blank(0); }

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

// A kind of the layout for one line: its value's reading, blank where the line may be blank.
TableLineKind KindOf(const SettingsLine& line) {
    switch (line.value) {
        case LineValue::Text:
        case LineValue::Coordinate: return WholeLine(line.name, true);
        case LineValue::Centre:
            return OneFieldLine(line.name, line.latitudeFlag == 1 ? TableField::Latitude : TableField::Longitude, true);
        // The zoom's number is km or metres by its size, and a LinkNumber may be 0 outside its
        // quantity: the layout's check reads both. A flag is any number.
        case LineValue::Zoom:
        case LineValue::LinkNumber:
        case LineValue::Flag: {
            TableLineKind kind = OneFieldLine(line.name, TableField::Number, true);
            kind.fields[0].quantity = Quantity::Unbounded;
            return kind;
        }
        case LineValue::Number: {
            TableLineKind kind = OneFieldLine(line.name, TableField::Number, true);
            kind.fields[0] = QuantityField(line.name, line.quantity, true);
            return kind;
        }
        case LineValue::Service:
        case LineValue::Polarisation: {
            TableLineKind kind = WholeLine(line.name);
            kind.fields[0] = CodeField(line.name, line.value == LineValue::Service ? kServiceCodes : kPolarisationCodes);
            return kind;
        }
    }
    return WholeLine(line.name, true);
}

// The check of a line beyond its kind's fields.
bool LineHolds(const SettingsLine& line, const TableRecord& r) {
    if (r.Blank(0)) return true;
    switch (line.value) {
        case LineValue::Coordinate: return TypedCoordinate(r.Text(0), line.latitudeFlag).has_value();
        case LineValue::Zoom: return InRange(line.quantity, ZoomKm(r.Number(0)));
        case LineValue::LinkNumber: return r.Number(0) == 0 || InRange(line.quantity, r.Number(0));
        default: return true;
    }
}

std::string DefaultsMessage(const std::string& refusal, bool defaultsRead) {
    return refusal + (defaultsRead ? "\nThe default settings (" + std::string(kSettingsBaseFileName) + ") are used."
                                   : std::string("\nThe settings stay as they were."));
}

}  // namespace

std::string SettingsFilePath(const std::string& appPath) { return JoinPath(appPath, kSettingsFileName); }
std::string SettingsBaseFilePath(const std::string& appPath) { return JoinPath(appPath, kSettingsBaseFileName); }

void SaveINI(const Settings& s, const SettingsSlot0& slot0, const std::string& appPath) {
    const LinkParameters& k = s.Link;
    const auto flag = [](bool on) { return PrintNumber(on ? -1 : 0); };
    std::vector<std::string> values = {
        s.SiteName,
        s.SiteLongitude,
        s.SiteLatitude,
        s.CentreLongitude,
        s.CentreLatitude,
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
        flag(s.MapShowTownBounds),
        flag(s.MapShowProvBounds),
        flag(s.MapShowRegionBounds),
        flag(s.MapShowHighways),
        flag(s.MapShowRoads),
        flag(s.MapShowSites),
        flag(s.MapDtmAuto),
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
        values.push_back(entry.empty() ? PrintNumber(i) : entry);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < values.size(); ++i) lines.push_back(SavedValue(kSettingsLines[i], values[i]));
    WriteTextLines(SettingsFilePath(appPath), lines);
}

namespace {

// Applies a read file to copies of the settings and slot 0, then hands them over once the one step
// that can still fail, tidying the antenna folder, has run.
void ApplySettings(const TableRead& read, Settings& settings, SettingsSlot0& slot0, const std::string& appPath,
                   const std::function<void(const std::string& folder)>& tidyAntennaFolder, SettingsLoadResult& result) {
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
    const auto takeCentre = [&](int n, std::string& target, int latitudeFlag) {
        if (file.Has(n)) target = file.Blank(n) ? std::string() : FormatCoord(file.Number(n), latitudeFlag);
    };

    take(1, s.SiteName);
    take(2, s.SiteLongitude);
    take(3, s.SiteLatitude);
    takeCentre(kCentreLongitudeLine, s.CentreLongitude, 0);
    takeCentre(kCentreLatitudeLine, s.CentreLatitude, 1);
    if (file.Has(kZoomLine))
        s.ZoomLevelKm = file.Blank(kZoomLine) ? std::string() : NumberText(ZoomKm(file.Number(kZoomLine)), 15, true);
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
    result.LinkBlockRead = false;
    // The older layout ends before the radio-link block: 27 lines against 41 or 45.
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
    result.RecentMenuShown = {};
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
}

// The base copy as the default settings, when it is there and reads.
std::optional<TableRead> ReadDefaultSettings(const std::string& appPath) {
    const std::string base = SettingsBaseFilePath(appPath);
    if (bool empty = false; !IsFile(base, empty) || empty) return std::nullopt;
    try {
        TableRead read = ReadSettingsFile(base);
        if (!read.Refused()) return read;
    } catch (const FileError&) {
    }
    return std::nullopt;
}

}  // namespace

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
    if (!read.Refused()) {
        ApplySettings(read, settings, slot0, appPath, tidyAntennaFolder, result);
        return result;
    }
    // A file read one line off would put every value into another box: none of it is taken.
    const std::optional<TableRead> defaults = ReadDefaultSettings(appPath);
    ui.Message(DefaultsMessage(read.refusal, defaults.has_value()));
    if (defaults) ApplySettings(*defaults, settings, slot0, appPath, tidyAntennaFolder, result);
    return result;
}

std::string ReadIniLine9(const std::string& appPath) {
    const std::string path = SettingsFilePath(appPath);
    if (bool empty = false; !IsFile(path, empty)) return {};
    TableRead read = ReadSettingsFile(path);
    // The service LoadINI took: the default settings' when the file was refused.
    if (read.Refused()) read = ReadDefaultSettings(appPath).value_or(TableRead{});
    const SettingsLines file(read);
    return file.Has(9) ? file.Value(9) : std::string();
}

TableLayout SettingsFileLayout(int lineCount) {
    TableLayout layout;
    layout.name = "settings file";
    for (const SettingsLine& line : kSettingsLines) layout.kinds.push_back(KindOf(line));
    // Older versions wrote the centre lines packed.
    TableLineKind packedLongitude = OneFieldLine("map centre longitude, packed", TableField::PackedCoord);
    packedLongitude.fields[0].quantity = Quantity::Longitude;
    TableLineKind packedLatitude = OneFieldLine("map centre latitude, packed", TableField::PackedCoord);
    packedLatitude.fields[0].quantity = Quantity::Latitude;
    layout.kinds.push_back(std::move(packedLongitude));
    layout.kinds.push_back(std::move(packedLatitude));
    // Values stand by line number, blank ones too.
    layout.skipBlankLines = false;
    // Read one line off, every value would go into another box: a damaged line refuses the file.
    layout.onDamaged = OnDamagedLine::Refuse;
    layout.programWrites = true;
    layout.kindOf = [lineCount](std::string_view text, int n) {
        const int entry = LineEntry(n, lineCount);
        if (entry < 0) return kTableDamaged;
        const SettingsLine& line = kSettingsLines[entry];
        if (line.value == LineValue::Centre && !TrimBlanks(text, " ").empty() &&
            CentreField(text, line.latitudeFlag) == TableField::PackedCoord)
            return line.latitudeFlag == 1 ? kPackedCentreLatitudeKind : kPackedCentreLongitudeKind;
        return entry;
    };
    layout.check = [](const TableRecord& r) {
        return r.kind >= kSettingsLineCount || LineHolds(kSettingsLines[r.kind], r);
    };
    return layout;
}

TableRead ReadSettingsFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    const int lineCount = static_cast<int>(TextLinesOf(TableTextOf(bytes, false)).size());
    if (!IsLayoutLineCount(lineCount)) {
        // A line put in or lost moves every later value to another line.
        TableRead read;
        read.path = path;
        read.lines = lineCount;
        read.refusal = FileNotCorrectMessage(path) + "\nIt has " + std::to_string(lineCount) + " lines; the file has " +
                       std::to_string(kSettingsLineCount) + " (" + std::to_string(kOldLineCount) +
                       " in the older layout).";
        return read;
    }
    TableRead read = ReadTableBytes(bytes, SettingsFileLayout(lineCount), path);
    if (read.damaged.Any()) {
        const int entry = LineEntry(read.damaged.first, lineCount);
        read.refusal += "\nLine " + std::to_string(read.damaged.first) + " (" + kSettingsLines[entry].name + ") is damaged.";
    }
    return read;
}

}  // namespace nebw
