// Every field of the project file, as the reader itself lists it (ProjectFieldPlaces), damaged in a
// file the save wrote: set just outside what its place holds and to a value no writer makes. The
// open refuses it naming the file and the field, and the program state stays as it was. A file cut
// at any field or grid row is refused too, and a project saved with every value at either end of
// its range opens with those values.

#include "project/ProjectFile.h"

#include "core/FileFields.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "project/ProjectCodec.h"
#include "project/ProjectFlows.h"
#include "project/ProjectIO.h"
#include "startup/ChannelPlans.h"
#include "studies/StudySettings.h"
#include "support/SampleFlows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Used both to write the file and to look for its name in a refusal, so the two cannot drift
// apart.
constexpr const char* kFileName = "check.neb";

// Two stations with a coverage study on the map, of the service given: the program's own state,
// written by its own save.
void FillState(test::ProjectStateHolder& p, const std::string& service) {
    p.project.PrjService = service;
    p.project.PrjName = "Stretto";
    p.options.propagation = {kModelP1812, 50, 50, 2, 10.0f};
    // Falls from 98 in steps of 2, so no two entries are equal and a value read into the wrong
    // entry changes the snapshot.
    for (int i = 1; i <= kLevelScaleEntries; ++i) p.options.levels.LevelScaleValue(i) = static_cast<std::int16_t>(100 - 2 * i);
    // An index, not a count: 1 means that slots 0 and 1 are in use, the two filled below.
    p.stations.TxLast = 1;
    for (int t = 0; t < 2; ++t) {
        StationRecord& s = p.stations.Slot(t);
        s.TxSiteName = "PEAK " + std::to_string(t);
        s.TxLon = 55000 + 300 * t;
        s.TxLat = 137000 + 200 * t;
        s.TxPowerW = 2500;
        // Each service needs a channel from its own plan: FM for RADIO, 12A for DAB VHF, and 21
        // and 22 for the two stations of any other service. The frequency has to agree with it, so
        // it is worked out from the channel except for RADIO, where 98.1 and 99.1 are given
        // directly.
        s.TxChannel = service == "RADIO" ? "FM" : service == "DAB VHF" ? "12A" : std::to_string(21 + t);
        s.TxFreqMHz = service == "RADIO" ? 98.1 + t : Ch2Freq(s.TxChannel, service);
        s.TxAntennaName = kIsotropicAntennaName;
        s.TxPatternText = "ISOTROPIC\r\n";
    }
    p.map.MapScale = 500000;
    p.map.MapCentreLon = 55100;
    p.map.MapCentreLat = 137100;
    p.view.ZoomLevelIndex = 5;
    p.view.MapContentKind = MapContentKind::Coverage;
    p.studies->columns.txEnable = {true, true};
    SelectOption(p.studies->options, StudyOption::stCover);
    TxCornerGrids& g = p.studies->TxCornerGrids;
    // Fills rows 0 to 200 and columns 0 to 198 in steps of two. The odd columns stay not computed
    // on purpose: the damage test needs a corner of each sort, and takes columns 0 and 1 of the
    // first row for them.
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r <= 200; r += 2)
            for (int c = 0; c < 200; c += 2) {
                g.TxCornerValid.At(t, r, c) = 1;
                // Varies from corner to corner with one decimal, from 0 up to (200 + 198 + 1) / 10
                // = 39.9.
                g.TxCornerLoss1.At(t, r, c) = static_cast<float>((r + c + t) % 400) / 10;
                g.TxCornerLoss2.At(t, r, c) = 3.5f;
            }
}

// The program's save into <app>/check.neb; its bytes.
std::string Save(test::ProjectStateHolder& p, const test::TempFolder& app) {
    const std::string path = app.File(kFileName);
    ProjectStateRefs refs = p.Refs();
    const ProjectSaveOutcome saved =
        SaveProjectFiles(refs, app.Path(), {path, true, true, true, std::nullopt, {std::vector<bool>(21, true), false}});
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
    // save the caller may therefore get an empty string and has to cope with it.
    EXPECT_EQ(saved.status, ProjectSaveStatus::Saved) << saved.error;
    return ReadFileBytes(path).value_or("");
}

// What an open could have changed.
std::string Snapshot(test::ProjectStateHolder& p) {
    std::ostringstream out;
    // 17 digits tell any two different doubles apart. With the stream's usual six, a small change
    // to a coordinate would print the same text and go unseen.
    out.precision(17);
    out << p.project.PrjPath << '|' << p.project.PrjService << '|' << p.project.PrjName << '|' << p.stations.TxLast;
    // Covers all the slots and not just those up to TxLast, so a station written into an unused
    // slot shows as well.
    for (int t = 0; t < kStationSlotCount; ++t) {
        const StationRecord& s = p.stations.Slot(t);
        out << '|' << s.TxSiteName << ',' << s.TxLon << ',' << s.TxLat << ',' << s.TxPowerW << ',' << s.TxFreqMHz << ','
            << s.TxHeightAgl << ',' << s.TxGain << ',' << s.TxMiscLoss << ',' << s.TxChannel << ',' << s.TxPatternText;
    }
    out << '|' << p.map.MapScale << ',' << p.map.MapCentreLon << ',' << p.map.MapCentreLat << ',' << p.view.ZoomLevelIndex;
    for (int i = 1; i <= kLevelScaleEntries; ++i) out << ',' << p.options.levels.LevelScaleValue(i);
    out << '|' << p.options.propagation.PropModelName << ',' << p.options.propagation.PropTimePercent << ','
        << p.options.cofdm.CofdmCN << ',' << p.studies->options.stCover.value << ',' << p.studies->StudyDate;
    // One corner stands for the grids, which are too large to print for every damage tried.
    out << '|' << p.studies->TxCornerGrids.TxCornerValid.At(0, 0, 0) << ',' << p.studies->TxCornerGrids.TxCornerLoss1.At(0, 0, 0);
    return out.str();
}

// Builds a text field as it stands in the file: Windows-1252, cut to the width, then filled up
// with blanks. Since the result has the field's exact width, it can replace the old bytes without
// moving anything after them.
std::string Field(const std::string& text, int width) {
    std::string out = Utf8ToCp1252(text).substr(0, static_cast<std::size_t>(width));
    return out + std::string(static_cast<std::size_t>(width) - out.size(), ' ');
}

// One way to spoil a field: a label for the failure trace, and the bytes to put in its place.
struct Damage {
    std::string what;
    std::string bytes;  // the field's new bytes, its width
};

// The values just outside a number's rule that its encoding can hold.
std::vector<double> JustOutside(const ProjectFieldPlace& p, double step) {
    // Tries one step below the lowest and one above the highest value: a range of 0 to 100 with a
    // step of 0.1 gives -0.1 and 100.1. A value the rule still accepts would be no damage, and is
    // dropped.
    std::vector<double> out;
    for (double v : {p.rule.lowest - step, p.rule.highest + step})
        if (!p.rule.Holds(v)) out.push_back(v);
    return out;
}

// The model line with one of its pieces replaced.
std::string ModelLineWith(const std::string& line, int piece, const std::string& value) {
    // The line is made of pieces parted by bars, then an "@", then a run of single characters. It
    // must contain the "@", since both halves are cut at its position.
    const std::size_t at = line.find('@');
    std::vector<std::string> parts = SplitText(line.substr(0, at), '|');
    std::string digits = line.substr(at + 1);
    // Pieces 0 to 3 are the ones between the bars. From 4 on, each piece is one character after
    // the "@": piece 4 is the first of them, piece 5 the second, so piece 5 keeps one character,
    // puts the value in and goes on from the third.
    if (piece <= 3) parts[static_cast<std::size_t>(piece)] = value;
    else digits = digits.substr(0, static_cast<std::size_t>(piece - 4)) + value + digits.substr(static_cast<std::size_t>(piece - 3));
    // Puts the bars back between the pieces, with none before the first, so that an unchanged
    // piece keeps its place.
    std::string out = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) out += "|" + parts[i];
    return out + "@" + digits;
}

// The damages of a field; none for free text and for a number whose every code its rule holds.
std::vector<Damage> DamagesOf(const ProjectFieldPlace& p, const std::string& good) {
    std::vector<Damage> out;
    // As many bytes as the field is wide, all 0xFF; used for the numbers stored as binary codes.
    const std::string all(static_cast<std::size_t>(p.width), '\xFF');
    switch (p.kind) {
        // Any bytes make a valid free text, so there is nothing to refuse. The caller knows this
        // kind and does not report it as unchecked.
        case ProjectFieldKind::Text:
            break;
        case ProjectFieldKind::Flag:
            // The codec's flag reader takes these bytes as false without complaint. Opening a
            // project is stricter: a flag has to be 0 or 1, the two bytes the writer makes.
            out = {{"byte 2", "\x02"}, {"byte 255", "\xFF"}};
            break;
        case ProjectFieldKind::Number: {
            // One unit of the field's last decimal, the smallest change its code can show: 0.1 for
            // one decimal, 1 for none.
            const double step = std::pow(10.0, -p.decimals);
            for (double v : JustOutside(p, step)) {
                // PutNebN throws when the value does not fit its field, such as 256 in one byte or
                // -1 without the offset. No file can then hold such a value, so there is no damage
                // to try at that end.
                try {
                    out.push_back({"just outside: " + NumberText(v), PutNebN(static_cast<float>(v), p.bytes, p.decimals, p.isSigned ? 1 : 0)});
                } catch (const ProjectCodecError&) {
                    // the encoding cannot hold it: that end is the field's own
                }
            }
            // Decoding two bytes of 0xFF would throw an overflow, so for that width the value is
            // not worked out and the damage is added in any case. For other widths the code is a
            // real number, 255 for one byte without decimals, and it is a damage only if the rule
            // refuses it.
            const float impossible = p.bytes == 2 ? 0 : NebNumber(all, p.bytes, p.decimals, p.isSigned ? 1 : 0);
            if (p.bytes == 2 || !p.rule.Holds(impossible)) out.push_back({"every bit set", all});
            break;
        }
        case ProjectFieldKind::NumberText:
            // A number too long for the field is left out, because Field would cut it and might
            // leave a good one: "1000.1" in five characters becomes "1000.".
            for (double v : JustOutside(p, 0.1))
                if (NumberText(v).size() <= static_cast<std::size_t>(p.width))
                    out.push_back({"just outside: " + NumberText(v), Field(NumberText(v), p.width)});
            // A well-formed number far too large, and then a text that starts as a number but does
            // not end as one. A reader that stopped at the "x" would take the second as 1.
            out.push_back({"1e30", Field("1e30", p.width)});
            out.push_back({"1x5", Field("1x5", p.width)});
            break;
        case ProjectFieldKind::Coordinate:
            // The "S" marks a coordinate given in plain seconds, the form these damages all use
            // apart from the blank one. A blank must be refused and not read as position 0.
            for (double v : JustOutside(p, 0.1)) out.push_back({"just outside: " + NumberText(v), Field("S" + NumberText(v), p.width)});
            out.push_back({"S12abc", Field("S12abc", p.width)});
            out.push_back({"blank", Field("", p.width)});
            out.push_back({"S1e30", Field("S1e30", p.width)});
            break;
        case ProjectFieldKind::Channel:
            // Neither is a channel of the two services the test runs through.
            out = {{"channel 71", Field("71", p.width)}, {"XYZ", Field("XYZ", p.width)}};
            break;
        case ProjectFieldKind::Service:
            // The first has a known service name with one letter added, so comparing only the
            // beginning would let it through.
            out = {{"RADIOX", Field("RADIOX", p.width)}, {"blank", Field("", p.width)}};
            break;
        case ProjectFieldKind::Marker:
            out = {{"NEB6-04015", "NEB6-04015"}, {"NEB5-0401x", "NEB5-0401x"}};
            break;
        case ProjectFieldKind::PatternTag:
            out = {{"ANTPAX", "ANTPAX"}};
            break;
        case ProjectFieldKind::ModelPiece: {
            // For a model piece, the offset and width are those of the whole line. The line is
            // taken from the good file without its padding, so that the new one can be padded
            // again after the change.
            const std::string line(TrimBlanks(std::string_view(good).substr(p.offset, static_cast<std::size_t>(p.width)), " "));
            const auto with = [&](const std::string& what, const std::string& value) {
                out.push_back({what, Field(ModelLineWith(line, p.piece, value), p.width)});
            };
            // The first four pieces are numbers with a range, so they get values just outside it,
            // a text with a stray letter and a number far too large. The later ones are one
            // character wide, which leaves room only for a wrong character.
            if (p.piece <= 3) {
                for (double v : JustOutside(p, 1)) with("just outside: " + NumberText(v), NumberText(v));
                with("5x", "5x");
                with("1e30", "1e30");
            } else {
                with("x", "x");
            }
            break;
        }
    }
    return out;
}

// The refusal names the file, then the field (its name followed by a blank or a colon).
::testing::AssertionResult NamesFileAndField(const std::string& message, const std::string& field) {
    const std::string file = std::string(kFileNotCorrectMessage) + "\n" + kFileName + "\n";
    // Searched for anywhere in the message, so a caller's own opening words, such as "Open
    // error... ", may stand before it.
    const std::size_t at = message.find(file);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no file named: " << message;
    const std::string rest = message.substr(at + file.size());
    // An empty field name asks for the file name only. The test with the cut files uses it, as the
    // field that is hit depends on the cut.
    if (field.empty()) return ::testing::AssertionSuccess();
    // The character after the name is checked because some names begin others: without it, a
    // refusal about "Level scale 10" would pass for "Level scale 1".
    if (rest.rfind(field, 0) != 0 || rest.size() == field.size() || (rest[field.size()] != ' ' && rest[field.size()] != ':'))
        return ::testing::AssertionFailure() << "field " << field << " not named: " << rest;
    return ::testing::AssertionSuccess();
}

// The corners the damages reach: the first of a slot's first row (computed) and the second (not
// computed, whose losses the opening never takes: only its flag is damaged).
bool Reached(const ProjectFieldPlace& p) {
    if (p.name.find("Corner (") == std::string::npos) return true;
    // The closing bracket is part of the search, so column 10 is not taken for column 0 or 1. For
    // column 0 the flag and both losses are reached, for column 1 just the flag.
    return p.name.find("column 0)") != std::string::npos || p.name.find("column 1) flag") != std::string::npos;
}

TEST(ProjectFieldDamage, EveryFieldOutsideWhatItsPlaceHoldsIsRefusedNamingTheFileAndTheField) {
    std::set<std::string> unchecked;  // fields no damage can reach, by name without the transmitter
    // Run for two services because the values a field may hold can depend on the service, as its
    // channels do.
    for (const char* service : {"RADIO", "TV"}) {
        SCOPED_TRACE(service);
        test::SampleFlows program(false);
        const std::string path = program.app.File(kFileName);
        // This state writes the good file, while program is the one that opens the damaged ones.
        // They are kept apart so that anything taken over from the file changes the program's
        // snapshot.
        test::ProjectStateHolder saved;
        FillState(saved, service);
        const std::string good = Save(saved, program.app);
        ASSERT_FALSE(good.empty());
        const std::vector<ProjectFieldPlace> places = ProjectFieldPlaces(good);
        // The list walks the whole header: the grid rows start where its last field ends.
        ASSERT_FALSE(places.empty());
        EXPECT_EQ(places.front().offset, 0u);

        // Taken once, ahead of all the damages: after each refusal the state is compared with this
        // one, so a small change cannot build up unseen over several tries.
        const std::string before = Snapshot(program);
        int damaged = 0;
        for (const ProjectFieldPlace& place : places) {
            if (!Reached(place)) continue;
            const std::vector<Damage> damages = DamagesOf(place, good);
            if (damages.empty() && place.kind != ProjectFieldKind::Text) {
                // The name of a station's field starts with its transmitter, as in "TX n. 2 [PEAK
                // 1]: Colour". Skipping the three characters "]: " leaves "Colour", so the set
                // holds one entry for all stations.
                const std::size_t colon = place.name.find("]: ");
                unchecked.insert(colon == std::string::npos ? place.name : place.name.substr(colon + 3));
                continue;
            }
            for (const Damage& d : damages) {
                SCOPED_TRACE(place.name + ", " + d.what);
                // Bytes of another length would shift all that follows, and the refusal could then
                // be about a different field than the one meant.
                ASSERT_EQ(d.bytes.size(), static_cast<std::size_t>(place.width));
                // Starts from the good bytes each time, so exactly one field is wrong and the name
                // in the refusal can be checked.
                std::string bytes = good;
                bytes.replace(place.offset, d.bytes.size(), d.bytes);
                program.app.Write(kFileName, bytes);
                const OpenFlowOutcome opened = OpenProjectFlow(*program.flows, path);
                EXPECT_EQ(opened.error, ProjectFlowError::Unreadable);
                EXPECT_TRUE(NamesFileAndField(opened.message, place.name));
                EXPECT_EQ(Snapshot(program), before);
                ++damaged;
            }
        }
        // Guards against a loop that passes because it did nothing, for instance if the list came
        // back short or Reached turned everything away. The count starts afresh for each service.
        EXPECT_GT(damaged, 300);
        // The good file itself opens.
        program.app.Write(kFileName, good);
        // The counterpart to the refusals: they prove something only if the same file without
        // damage can be read.
        EXPECT_EQ(ReadChosenProject(path, "").status, ProjectOpenStatus::Read);
    }
    // Beside the free texts, the colours (every 24-bit code is one) are all a damage cannot reach.
    for (const std::string& name : unchecked)
        EXPECT_TRUE(name == "Colour" || (name.rfind("Level scale ", 0) == 0 && name.find(" colour") != std::string::npos))
            << name;
}

TEST(ProjectFieldDamage, AFileCutAtAnyFieldOrGridRowIsRefused) {
    test::TempFolder app;
    const std::string path = app.File(kFileName);
    test::ProjectStateHolder saved;
    FillState(saved, "RADIO");
    const std::string good = Save(saved, app);
    // A set, because several places may share an offset, as the pieces of the model line do; each
    // cut is then tried once.
    std::set<std::size_t> cuts;
    for (const ProjectFieldPlace& place : ProjectFieldPlaces(good)) cuts.insert(place.offset);
    const std::size_t rows = DecodeProjectHeader(good).HeaderLength;
    // Two stations with 201 rows each make 402 rows. The loop includes 402 itself, which cuts
    // right after the last row.
    for (std::size_t r = 0; r <= 2 * 201; ++r) cuts.insert(rows + r * kProjectGridRowBytes);
    // The smallest possible cut, a file that lacks just its last byte.
    cuts.insert(good.size() - 1);
    // The first field starts at 0, and cutting there would leave an empty file, which is not one
    // of the cuts meant here.
    cuts.erase(0);
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        app.Write(kFileName, good.substr(0, cut));
        // Reads the file without a program to load it into, as only the refusal matters here. The
        // second argument is the opening text for a message; NamesFileAndField finds the file name
        // behind it.
        const ProjectOpenOutcome read = ReadChosenProject(path, "Open error... ");
        EXPECT_EQ(read.status, ProjectOpenStatus::Failed);
        EXPECT_TRUE(NamesFileAndField(read.message, ""));
    }
}

// The program writes only what it reads back: a project whose every checked value stands at the
// lowest, then at the highest end of its range opens with those values, as does a coordinate so
// near 0 that its text takes an exponent.
TEST(ProjectFieldDamage, ValuesAtTheEndsOfTheirRangesAreSavedAndOpenAsTheyWere) {
    for (const char* service : {"RADIO", "TV"}) {
        test::TempFolder app;
        const std::string path = app.File(kFileName);
        test::ProjectStateHolder model;
        FillState(model, service);
        // The names and ranges come from a first save of the same state. Names contain the site
        // name, so the states saved later must keep the names FillState gives.
        const std::vector<ProjectFieldPlace> places = ProjectFieldPlaces(Save(model, app));
        // Transmitters are counted from 1 in field names, so this is slot 1, with the site name
        // FillState gave it.
        const std::string slot = "TX n. 2 [PEAK 1]: ";
        for (int end = 0; end < 2; ++end) {
            SCOPED_TRACE(std::string(service) + (end ? ", highest" : ", lowest"));
            test::ProjectStateHolder p;
            // Filled anew for each end, so nothing set for the lowest values is left when the
            // highest are tried.
            FillState(p, service);
            StationRecord& s = p.stations.Slot(1);
            CofdmParameterSet& c = p.options.cofdm;
            // Where each checked field is in the program, and in the record read back.
            using Set = std::function<void(double)>;
            using Get = std::function<double(const ProjectRecord&)>;
            // For each field name, one function that puts a value into the program state and one
            // that fetches it from the record read back. The names must be spelled exactly as the
            // reader lists them. The setters hold references to p, s and c, and so must not
            // outlive this pass of the loop.
            std::map<std::string, std::pair<Set, Get>> fields = {
                {slot + "Longitude", {[&](double v) { s.TxLon = v; }, [](const ProjectRecord& r) { return r.header.stations[1].TxLon; }}},
                {slot + "Latitude", {[&](double v) { s.TxLat = v; }, [](const ProjectRecord& r) { return r.header.stations[1].TxLat; }}},
                {slot + "Elevation", {[&](double v) { s.TxGroundElev = static_cast<float>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxGroundElev; }}},
                {slot + "Study Radius", {[&](double v) { s.TxRadiusKm = static_cast<int>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxRadiusKm; }}},
                {slot + "TX Power", {[&](double v) { s.TxPowerW = v; }, [](const ProjectRecord& r) { return r.header.stations[1].TxPowerW; }}},
                {slot + "Frequency", {[&](double v) { s.TxFreqMHz = v; }, [](const ProjectRecord& r) { return r.header.stations[1].TxFreqMHz; }}},
                {slot + "MiscLoss", {[&](double v) { s.TxMiscLoss = static_cast<float>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxMiscLoss; }}},
                {slot + "Gain", {[&](double v) { s.TxGain = v; }, [](const ProjectRecord& r) { return r.header.stations[1].TxGain; }}},
                {slot + "Rotation", {[&](double v) { s.TxRotation = static_cast<std::int16_t>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxRotation; }}},
                {slot + "Tilt", {[&](double v) { s.TxTilt = v; }, [](const ProjectRecord& r) { return r.header.stations[1].TxTilt; }}},
                {slot + "Height", {[&](double v) { s.TxHeightAgl = static_cast<float>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxHeightAgl; }}},
                {slot + "Local Delay", {[&](double v) { s.TxDelayUs = static_cast<float>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxDelayUs; }}},
                {slot + "Polarisation", {[&](double v) { s.TxPolarization = static_cast<std::int16_t>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxPolarization; }}},
                {slot + "Offset class", {[&](double v) { s.TxOffsetClass = static_cast<std::int16_t>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxOffsetClass; }}},
                {slot + "Colour", {[&](double v) { s.TxColour = static_cast<std::int32_t>(v); }, [](const ProjectRecord& r) { return r.header.stations[1].TxColour; }}},
                {"C/N", {[&](double v) { c.CofdmCN = static_cast<float>(v); }, [](const ProjectRecord& r) { return r.header.cofdm.CofdmCN; }}},
                {"GI time", {[&](double v) { c.CofdmGiTime = static_cast<std::int16_t>(v); }, [](const ProjectRecord& r) { return r.header.cofdm.CofdmGiTime; }}},
                // A greyed check box (2) reads as checked.
                {"RX antenna pointing", {[&](double v) { c.CofdmRxToBestServer = static_cast<std::int16_t>(std::min(v, 1.0)); }, [](const ProjectRecord& r) { return r.header.cofdm.CofdmRxToBestServer; }}},
                {"RX antenna height", {[&](double v) { p.options.propagation.PropRxHeight = static_cast<float>(v); }, [](const ProjectRecord& r) { return r.header.propagation.PropRxHeight; }}},
                {"Time percentage", {[&](double v) { p.options.propagation.PropTimePercent = static_cast<int>(v); }, [](const ProjectRecord& r) { return r.header.propagation.PropTimePercent; }}},
                {"Location percentage", {[&](double v) { p.options.propagation.PropLocationPercent = static_cast<int>(v); }, [](const ProjectRecord& r) { return r.header.propagation.PropLocationPercent; }}},
                {"Clutter", {[&](double v) { p.options.propagation.PropClutter = static_cast<int>(v); }, [](const ProjectRecord& r) { return r.header.propagation.PropClutter; }}},
                {"Map scale", {[&](double v) { p.map.MapScale = v; }, [](const ProjectRecord& r) { return r.header.map.MapScale; }}},
                {"Zoom index", {[&](double v) { p.view.ZoomLevelIndex = static_cast<int>(v); }, [](const ProjectRecord& r) { return r.header.map.ZoomLevelIndex; }}},
                {"Boundary level", {[&](double v) { p.view.BoundaryDetailLevel = static_cast<int>(v); }, [](const ProjectRecord& r) { return r.header.map.BoundaryDetailLevel; }}},
                {"Town label level", {[&](double v) { p.view.TownDensityLevel = static_cast<int>(v); }, [](const ProjectRecord& r) { return r.header.map.TownDensityLevel; }}},
                {"Map centre longitude", {[&](double v) { p.map.MapCentreLon = v; }, [](const ProjectRecord& r) { return r.header.map.MapCentreLon; }}},
                {"Map centre latitude", {[&](double v) { p.map.MapCentreLat = v; }, [](const ProjectRecord& r) { return r.header.map.MapCentreLat; }}},
                {"TX n. 1 [PEAK 0]: Corner (row 0, column 0) loss 1", {[&](double v) { p.studies->TxCornerGrids.TxCornerLoss1.At(0, 0, 0) = static_cast<float>(v); }, [](const ProjectRecord& r) { return r.corners.TxCornerLoss1(0, 0, 0); }}},
            };
            // i is captured by value: the functions run after the loop has ended, when a reference
            // to its counter would no longer be valid.
            for (int i = 1; i <= kLevelScaleEntries; ++i)
                fields["Level scale " + std::to_string(i)] = {[&p, i](double v) { p.options.levels.LevelScaleValue(i) = static_cast<std::int16_t>(v); },
                                                             [i](const ProjectRecord& r) { return r.header.levels.LevelScaleValue(i); }};
            // The order counts: it has to match the numbers 1 to 6 of the file's COFDM indexes and
            // the order of the array in the getter below. Swapping two entries in one list only
            // would compare different fields.
            std::int16_t* const indices[] = {&c.CofdmModulation, &c.CofdmFec, &c.CofdmGuard, &c.CofdmBandwidth, &c.CofdmFftSize, &c.CofdmPilot};
            for (int i = 0; i < 6; ++i)
                fields["COFDM index " + std::to_string(i + 1)] = {[index = indices[i]](double v) { *index = static_cast<std::int16_t>(v); },
                                                                 [i](const ProjectRecord& r) {
                                                                     const CofdmParameterSet& k = r.header.cofdm;
                                                                     const std::int16_t read[] = {k.CofdmModulation, k.CofdmFec, k.CofdmGuard, k.CofdmBandwidth, k.CofdmFftSize, k.CofdmPilot};
                                                                     return read[i];
                                                                 }};
            // Remembers what was set, for the comparison after reading. It points into places,
            // which must not change while this list is in use.
            std::vector<std::pair<const ProjectFieldPlace*, double>> set;
            for (const ProjectFieldPlace& place : places) {
                // Looked up with find and not with brackets, which would add an empty pair for an
                // unknown name and upset the count below.
                const auto found = fields.find(place.name);
                if (found == fields.end()) continue;
                // All the fields of the table are put at the same end together and saved in one
                // file, so one save and one read check them all.
                const double v = end ? place.rule.highest : place.rule.lowest;
                found->second.first(v);
                set.emplace_back(&place, v);
            }
            // A name in the table that the file does not have would otherwise just be skipped, and
            // its field would go untested without a sign.
            EXPECT_EQ(set.size(), fields.size()) << "a field the table names is not in the file";
            // Slot 0 near Greenwich and the equator: "S1.235E-05", never "S1.2345678" (1.2 seconds).
            p.stations.Slot(0).TxLon = 1.23456789012345e-5;

            // The save must come before the read, as both use the same path. Doing both in a
            // function called on the spot lets the result be const.
            const ProjectOpenOutcome read = [&] {
                Save(p, app);
                return ReadChosenProject(path, "");
            }();
            // Stops here if the file was refused, since the record compared below is then not
            // filled from it.
            ASSERT_EQ(read.status, ProjectOpenStatus::Read) << read.message;
            // The tolerance grows with the value, because some fields pass through single
            // precision or a short text: at 500000 it is 0.5, and from 1 downwards it stays at
            // 1e-6. The antenna pointing is compared with at most 1, since its setter never writes
            // more.
            for (const auto& [place, v] : set)
                EXPECT_NEAR(fields[place->name].second(read.loaded.record), place->name == "RX antenna pointing" ? std::min(v, 1.0) : v,
                            1e-6 * std::max(1.0, std::fabs(v)))
                    << place->name;
            // The file holds 1.235E-05, which is about 4.3e-9 away from the value set, so 1e-8
            // lets the rounding through. Losing the exponent would give about 1.2 and fail
            // clearly.
            EXPECT_NEAR(read.loaded.record.header.stations[0].TxLon, 1.23456789012345e-5, 1e-8);
            // Every number the reader holds to a range is in the table, colours and counts aside.
            for (const ProjectFieldPlace& place : places) {
                // The three kinds whose value is a number with a lowest and a highest end. The
                // other kinds hold one of a few fixed values or free text and have no such ends.
                const bool ranged = place.kind == ProjectFieldKind::Number || place.kind == ProjectFieldKind::NumberText ||
                                    place.kind == ProjectFieldKind::Coordinate;
                // Slot 1's fields stand for every slot's; flags, counts and lengths have no ends to save.
                const bool aside = place.name.rfind("TX n. 1", 0) == 0 || place.name.find("Corner") != std::string::npos ||
                                   place.name.find("colour") != std::string::npos ||
                                   place.name.find("TX matrix") != std::string::npos ||
                                   place.name.find("Pattern length") != std::string::npos || place.name == "Last TX index";
                // Works the other way round from the count above: a numeric field added to the
                // file format fails here until the table has a line for it, or it is listed among
                // those set aside.
                if (ranged && !aside) {
                    EXPECT_TRUE(fields.count(place.name)) << place.name << " has no end checked";
                }
            }
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
