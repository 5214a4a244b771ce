// Every layout the program reads its text files through says what each number field holds: its
// quantity (a unit and a range), a count, or Quantity::Unbounded for a code or key that its
// layout's own check holds. A field that says nothing would take -35 for a height, 1e30 for a
// level or 99 999 999 for a place.
//
// The layouts are found, not listed: every good file of the damage sweep's registry is read with
// the table reader watched, which shows each layout it reads through; every layout the sources
// name (`layout.name = "<kind>";`, the line cmake/CheckTableReaders.cmake finds them by) must be
// among those seen, but for the ones cmake/TableReaderCallers.txt keeps out of the sweep.

#include "core/OwnCurves.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "measurements/DabLogReader.h"
#include "measurements/DabMapOptions.h"
#include "measurements/FmDriveTestLog.h"
#include "multiproject/MunicipalityTable.h"
#include "protection/PdvLists.h"
#include "radiolink/LinkFile.h"
#include "startup/CofdmTables.h"
#include "startup/LocationTable.h"
#include "support/ReaderSweep.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

std::vector<test::ReaderEntry> AllReaders() {
    std::vector<test::ReaderEntry> all;
    for (auto* registry : {test::CoreReaders, test::StartupReaders, test::StationsReaders, test::MapviewReaders,
                           test::PointstudyReaders, test::RadiolinkReaders, test::ProtectionReaders,
                           test::MeasurementsReaders, test::MultiprojectReaders, test::DemographicReaders,
                           test::ProjectReaders, test::MaintenanceReaders})
        for (test::ReaderEntry& e : registry()) all.push_back(std::move(e));
    return all;
}

// The layouts the registry's good files are read through, by name.
const std::map<std::string, std::vector<TableLayout>>& SeenLayouts() {
    static const std::map<std::string, std::vector<TableLayout>> seen = [] {
        std::map<std::string, std::vector<TableLayout>> out;
        WatchTableLayouts([&out](const TableLayout& layout, const std::string&, const TableRead&) {
            std::vector<TableLayout>& kept = out[std::string(layout.name)];
            if (kept.size() < 4) kept.push_back(layout);
        });
        for (const test::ReaderEntry& e : AllReaders()) {
            test::TempFolder folder;
            const std::string good = folder.Write("good/" + e.fileName, e.sample);
            (void)e.read(good, good);
        }
        WatchTableLayouts(nullptr);
        return out;
    }();
    return seen;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every layout name the sources give.
std::set<std::string> NamedLayouts() {
    const std::regex named(R"re(layout\.name = "([^"]+)";)re");
    std::set<std::string> names;
    for (const char* top : {"src", "tools"}) {
        const fs::path root = fs::path(NEBW_SOURCE_DIR) / top;
        if (!fs::exists(root)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string text = FileText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) names.insert((*it)[1]);
        }
    }
    return names;
}

// The layouts the sweep does not take ("layout: <name> | why").
std::set<std::string> LayoutsOutOfTheSweep() {
    std::set<std::string> names;
    std::istringstream lines(FileText(fs::path(NEBW_SOURCE_DIR) / "cmake" / "TableReaderCallers.txt"));
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "layout: ";
        if (line.rfind(prefix, 0) != 0) continue;
        const std::size_t bar = line.find('|');
        names.insert(std::string(TrimBlanks(line.substr(prefix.size(), bar - prefix.size()))));
    }
    return names;
}

bool IsNumberField(TableField type) {
    return type == TableField::Number || type == TableField::CommaNumber || type == TableField::PackedCoord;
}

// What is wrong with the fields of one layout, one text per field; empty when nothing is.
std::vector<std::string> UnnamedFields(const TableLayout& layout) {
    std::vector<std::string> faults;
    for (const TableLineKind& kind : layout.kinds) {
        for (std::size_t i = 0; i < kind.fields.size(); ++i) {
            const TableFieldSpec& field = kind.fields[i];
            const std::string where = "\"" + std::string(kind.name) + "\" field " + std::to_string(i) + " \"" +
                                      std::string(field.name) + "\"";
            if (IsNumberField(field.type) && !field.quantity) faults.push_back(where + " names no quantity");
            const bool place = field.type == TableField::PackedCoord || field.type == TableField::Longitude ||
                               field.type == TableField::Latitude;
            if (place && field.quantity && *field.quantity != Quantity::Longitude && *field.quantity != Quantity::Latitude)
                faults.push_back(where + " is a place that is neither a longitude nor a latitude");
            if (field.type == TableField::PackedCoord && !field.quantity)
                faults.push_back(where + " is a packed place that is neither a longitude nor a latitude");
            if (field.type != TableField::Text && !field.codes.empty())
                faults.push_back(where + " has codes but is no text");
        }
    }
    return faults;
}

TEST(TableLayouts, EveryLayoutTheSourcesNameIsReadByTheRegistrysGoodFiles) {
    const auto& seen = SeenLayouts();
    const std::set<std::string> outOfSweep = LayoutsOutOfTheSweep();
    const std::set<std::string> named = NamedLayouts();
    ASSERT_GT(named.size(), 30u) << "the sources' layouts were not found under " << NEBW_SOURCE_DIR;
    for (const std::string& name : named) {
        if (outOfSweep.count(name)) continue;
        EXPECT_TRUE(seen.count(name)) << "layout \"" << name
                                      << "\" is read by no good file of the readers' registry: its fields go unchecked";
    }
    for (const auto& [name, layouts] : seen)
        EXPECT_TRUE(named.count(name)) << "layout \"" << name << "\" is read but named nowhere in the sources";
}

TEST(TableLayouts, EveryNumberFieldNamesItsQuantityOrIsACodeItsLayoutHolds) {
    const auto& seen = SeenLayouts();
    ASSERT_FALSE(seen.empty());
    for (const auto& [name, layouts] : seen) {
        std::vector<std::string> faults;
        for (const TableLayout& layout : layouts)
            for (const std::string& fault : UnnamedFields(layout)) faults.push_back(fault);
        for (const std::string& fault : faults) ADD_FAILURE() << "layout \"" << name << "\": " << fault;
    }
}

// The ranges are no narrower than what the program folder ships: every shipped table, list, log,
// options and link file of these formats reads whole, no line left out.
TEST(TableLayouts, TheShippedFilesReadWhole) {
    const std::string app = NEBW_BUILT_APP_DIR;
    for (const char* service : {"DAB VHF", "DVBT", "DVBT-2"}) {
        const CofdmTableLoad cofdm = LoadCofdmTable(app, service, CofdmTableUse::Compute);
        EXPECT_EQ(cofdm.status, CofdmTableStatus::Loaded) << service << ": " << cofdm.problem;
    }
    LocationProbabilityTable location;
    EXPECT_EQ(LoadLocationTable(app, location).status, LocationTableStatus::Loaded);
    ScriptedInteraction ui;
    OwnCurveTable curves;
    EXPECT_EQ(LoadCurves(app, kOwnCurvesModelName, curves, ui), OwnCurvesLoad::Loaded);
    const RefractivityMaps maps = RefractivityMaps::Load(app, ui);
    EXPECT_TRUE(maps.HasDeltaN() && maps.HasN0());
    EXPECT_TRUE(ui.Messages().empty()) << testing::PrintToString(ui.Messages());

    const std::pair<const char*, PdvListKind> prefixes[] = {
        {"PDVNazionaliMux_", PdvListKind::National}, {"PDVEsteri19_", PdvListKind::T2Foreign},
        {"PDVEsteri_", PdvListKind::Foreign},        {"PDVNazionali_", PdvListKind::T2National},
        {"PDVnazionali_", PdvListKind::Dab},         {"PDVesteri_", PdvListKind::Dab},
    };
    int lists = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(app) / "pdv")) {
        const std::string name = entry.path().filename().string();
        for (const auto& [prefix, kind] : prefixes) {
            if (name.rfind(prefix, 0) != 0) continue;
            const std::optional<PdvList> list = ReadPdvList(kind, entry.path().string());
            ASSERT_TRUE(list) << name;
            EXPECT_EQ(list->refusal, "") << name;
            EXPECT_EQ(list->damaged.count, 0) << name << ": line " << list->damaged.first;
            ++lists;
            break;
        }
    }
    EXPECT_GE(lists, 8);

    int logs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(app) / "misure")) {
        const std::string name = entry.path().filename().string();
        ++logs;
        if (name.rfind("stc-", 0) == 0) {
            FmSampleStore store;
            const DriveTestLogRead read = ReadDriveTestLogFile(entry.path().string(), store);
            EXPECT_EQ(read.refusal, "") << name;
            EXPECT_EQ(read.damaged.count, 0) << name << ": line " << read.damaged.first;
        } else {
            DabSampleSet store;
            const DabLogLoad load = ReadDabLogFile(entry.path().string(), store);
            EXPECT_EQ(load.outcome, DabLoadOutcome::Loaded) << name << ": " << load.message;
            EXPECT_EQ(load.damaged.count, 0) << name << ": line " << load.damaged.first;
        }
    }
    EXPECT_GE(logs, 4);

    EXPECT_TRUE(ReadDabMapOptionsFile(app + "/" + kDabMapOptionsFile).options);
    EXPECT_TRUE(ReadLinkFile(app + "/stretto.trt"));
    const std::optional<std::string> base = ReadFileBytes(app + "/istat16.idd");
    ASSERT_TRUE(base);
    const MunicipalityTable towns = MunicipalityTable::FromDemographicText(*base, "istat16.idd");
    EXPECT_EQ(towns.Refusal(), "");
    EXPECT_EQ(towns.DamagedMessage(), "");
}

// The check itself: a layout with a bare number field, a place of no globe or codes on a number is
// named; one whose every number names its quantity passes.
TEST(TableLayouts, TheCheckNamesEachFieldThatSaysNothing) {
    TableLayout layout;
    layout.name = "fixture";
    layout.kinds = {DelimitedLine("line", ';',
                                  {{"name"},
                                   {"height", TableField::Number},
                                   QuantityField("level", Quantity::FieldStrength),
                                   {"place", TableField::PackedCoord},
                                   QuantityField("east", Quantity::Azimuth, false, 0, TableField::Longitude)})};
    layout.kinds[0].fields[2].codes = {"1"};
    const std::vector<std::string> faults = UnnamedFields(layout);
    ASSERT_EQ(faults.size(), 5u) << testing::PrintToString(faults);
    EXPECT_EQ(faults[0], "\"line\" field 1 \"height\" names no quantity");
    EXPECT_EQ(faults[1], "\"line\" field 2 \"level\" has codes but is no text");
    EXPECT_EQ(faults[2], "\"line\" field 3 \"place\" names no quantity");
    EXPECT_EQ(faults[3], "\"line\" field 3 \"place\" is a packed place that is neither a longitude nor a latitude");
    EXPECT_EQ(faults[4], "\"line\" field 4 \"east\" is a place that is neither a longitude nor a latitude");

    layout.kinds = {DelimitedLine("line", ';',
                                  {CodeField("kind", {"A"}), QuantityField("height", Quantity::AntennaHeight),
                                   QuantityField("key", Quantity::Unbounded),
                                   QuantityField("lon", Quantity::Longitude, false, 0, TableField::PackedCoord)})};
    EXPECT_TRUE(UnnamedFields(layout).empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
