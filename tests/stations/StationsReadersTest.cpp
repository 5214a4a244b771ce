// The stations readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/FileHelpers.h"
#include "core/ScriptedInteraction.h"
#include "startup/SettingsFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/DatabaseChoice.h"
#include "stations/SiteFile.h"
#include "stations/SiteListConversion.h"
#include "stations/StationSlots.h"
#include "stations/StationsFile.h"
#include "support/ReaderEntries.h"

#include <filesystem>
#include <sstream>

namespace nebw::test {

namespace {

// A database file chosen in "dBase Selection": refused whole, or taken as the settings' choice
// and listed; what the lists then offer is read back through the picks.
template <typename Refusal, typename Choose, typename Taken>
ReaderOutcome ChooseDatabaseFile(const std::string& goodPath, const std::string& path, Refusal refusal, Choose choose,
                                 Taken taken) {
    Settings settings;
    choose(settings, goodPath);
    const Settings before = settings;
    ReaderOutcome out;
    if (const std::optional<std::string> refused = refusal(path)) {
        out.refused = true;
        out.message = *refused;
        out.kept = settings.DbSitePath == before.DbSitePath && settings.DbStationPath == before.DbStationPath;
        return out;
    }
    choose(settings, path);
    taken(path, out);
    return out;
}

ReaderEntry StationsFileEntry() {
    // Damaged at the frequency of the second station.
    ReaderEntry e = ShippedEntry("stations file", "stations.sta", "stations.sta", 2, ';', 8);
    e.nameField = 1;  // the station editor picks a station by its name
    // The loader reads fields 0 to 21: a line that ends before the clock is a whole station.
    e.readAsWritten = {"the last field missing"};
    e.read = [](const std::string& goodPath, const std::string& path) {
        return ChooseDatabaseFile(goodPath, path, StationsFileRefusal, Image2_Choice,
                                  [](const std::string& p, ReaderOutcome& out) {
                                      std::vector<std::string> taken;
                                      for (const char* service : {"RADIO", "DAB VHF", "DVBT", "TV"}) {
                                          std::string told;
                                          const std::vector<std::string> names = FillStationList(p, service, &told);
                                          if (!told.empty()) out.message += told + "\n";
                                          for (const std::string& name : names) {
                                              taken.push_back(JoinedTexts(PickStation(p, name, service).fields));
                                              ++out.records;
                                          }
                                      }
                                      out.taken = JoinedTexts(taken);
                                  });
    };
    return e;
}

ReaderEntry SiteFileEntry() {
    // Damaged at the elevation of the second site.
    ReaderEntry e = ShippedEntry("site file", "site.sit", "site.sit", 2, '\t', 3);
    e.nameField = 0;  // a site is picked by its name
    e.read = [](const std::string& goodPath, const std::string& path) {
        return ChooseDatabaseFile(goodPath, path, SiteFileRefusal, Image1_Choice,
                                  [](const std::string& p, ReaderOutcome& out) {
                                      std::vector<std::string> taken;
                                      for (const std::string& name : SiteListNames(p, SiteListRule::TwoFields, &out.message)) {
                                          const std::optional<SiteRecord> s = FindSite(p, name);
                                          taken.push_back(s ? JoinedTexts({s->Name, s->Longitude, s->Latitude, s->Elevation, s->Colour})
                                                            : "missing " + name);
                                          ++out.records;
                                      }
                                      out.taken = JoinedTexts(taken);
                                  });
    };
    return e;
}

// The tables a loaded pattern leaves in its slot, as text.
std::string PatternTables(const StationSlots& slots, int slot) {
    std::ostringstream text;
    text.precision(17);
    text << slots.Slot(slot).TxGain << ' ' << slots.Slot(slot).TxGainIsDbi << ':';
    const AntennaPattern& p = slots.Pattern(slot);
    for (int d = 0; d < 360; ++d) text << p.HorizontalPatternTable.AtDegree(d) << ' ';
    for (int a = 0; a < VerticalFieldMatrix::kAzimuths; ++a)
        for (int r = 0; r < VerticalFieldMatrix::kRows; ++r) text << p.AntennaMatrix.AtAzimuthRow(a, r) << ' ';
    return text.str();
}

ReaderEntry AntennaPatternEntry() {
    // Damaged at the azimuth of the 5-degree sample: the field is the last of its line, so a field cut with the rest of its line
    // ("0.999" to "0.") is still a number no reader can tell from a written one.
    ReaderEntry e = ShippedEntry("antenna pattern", "antenne/1-KATH-DIPOLE-FM.pat", "sample.pat", 3, ',', 0);
    e.keyedField = 0;  // a sample's azimuth names its place in the block
    e.read = [](const std::string& goodPath, const std::string& path) {
        StationSlots slots;
        slots.SetStartValues("/nowhere");
        ScriptedInteraction ui;
        const auto load = [&](const std::string& file) {
            StationRecord& s = slots.Slot(3);
            s.TxAntennaDir = FolderOfFile(file);
            s.TxAntennaName = "sample";
            s.TxPatternText = kPatternNotLoaded;
            return LoadAntenna(slots, 3, "/nowhere", false, ui);
        };
        load(goodPath);
        const std::string before = PatternTables(slots, 3);
        ReaderOutcome out;
        out.refused = load(path) != AntennaLoadResult::Loaded;
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.taken = PatternTables(slots, 3);
        out.records = out.refused ? 0 : 1;
        out.kept = !out.refused || out.taken == before;
        return out;
    };
    return e;
}

// The old fixed-column site list, converted by the hidden command into site_conv.sit beside it.
// Its columns are read where they stand and a short line's missing columns read blank: a line cut
// short, or shifted by blanks, is another valid line by that rule.
ReaderEntry OldSiteListEntry() {
    ReaderEntry e;
    e.layout = "old site list";
    const auto line = [](std::string name, const char* lon, const char* lat, const char* elevation) {
        name.resize(20, ' ');
        return name + "      " + lon + lat + elevation + "   " + "     255\r\n";
    };
    e.sample = line("DINNAMMARE", "015 27 42", " 38  9 30", " 1061") + line("MONTALTO", "015 55  0", " 38  9 36", " 1919") +
               line("CAPO PELORO", "015 39  6", " 38 16  0", "   12");
    e.fileName = kPostcomListName;
    e.line = 2;
    e.separator = '\0';
    e.numberStart = 26;  // the longitude degrees, columns 27-29
    e.numberWidth = 3;
    // Its numbers are texts that may hold blanks, so the layout names no quantity; their places:
    e.fields = {{"longitude degrees", 26, 3, TableField::Number, Quantity::LongitudeDegrees},
                {"latitude degrees", 35, 3, TableField::Number, Quantity::LatitudeDegrees},
                {"elevation", 44, 5, TableField::Number, Quantity::GroundElevation}};
    e.readAsWritten = {"a number cut, the rest of its line lost", "a field shifted by a column", "the last field missing"};
    e.read = [](const std::string& /*goodPath*/, const std::string& path) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        const std::string converted = folder + "/" + kPostcomOutputName;
        ReplaceFileContents(converted, "OLD\r\n");
        ReaderOutcome out;
        try {
            out.message = ConvertPostcomList(folder);
        } catch (const FileError& error) {
            out.refused = true;
            out.message = error.what();
        }
        out.taken = ReadFileBytes(converted).value_or("");
        out.kept = !out.refused || out.taken == "OLD\r\n";
        for (char c : out.taken) out.records += c == '\n' ? 1 : 0;
        return out;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> StationsReaders() {
    return {StationsFileEntry(), SiteFileEntry(), AntennaPatternEntry(), OldSiteListEntry()};
}

}  // namespace nebw::test
