#include "pointstudy/PointListFile.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/SaveNames.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "pointstudy/NamedPoints.h"

#include <exception>
#include <filesystem>

namespace nebw {

namespace {

// Three lines a point.
constexpr std::size_t kRecordLines = 3;

std::vector<FileFilter> PointListFilters() { return {{kPointListFilterText, {"*.pdm"}}}; }

}  // namespace

std::string PointListCoordinate(double seconds) { return "S" + NumberText(seconds, 15, false); }

namespace {

// The boxes of a row as the file stores them: an empty box as 0, a typed text as the value of the
// CoordinateText it normalises to; nullopt for the refusal of a box that holds no coordinate.
struct RowCoordinate {
    std::optional<double> seconds;
    std::string refusal;
};

RowCoordinate RowCoordinateOf(const StudyPoint& point, int k, int latitudeFlag) {
    const std::string& text = latitudeFlag == 0 ? point.Longitude : point.Latitude;
    if (text.empty()) return {0.0, {}};
    const std::string caption = std::string(latitudeFlag == 0 ? "Long." : "Latit.") + " of point " + std::to_string(k + 1);
    CoordinateBoxReading box = ReadCoordinateBox(caption, text, latitudeFlag);
    if (box.Refused()) return {std::nullopt, std::move(box.refusal)};
    return {box.seconds, {}};
}

}  // namespace

std::optional<std::string> PointListRefusal(const StudyPointRows& points) {
    const int n = LastPointRow(points);
    for (int k = 0; k < n; ++k)
        for (int flag : {0, 1}) {
            RowCoordinate c = RowCoordinateOf(points[static_cast<std::size_t>(k)], k, flag);
            if (!c.seconds) return std::move(c.refusal);
        }
    return std::nullopt;
}

std::optional<std::string> EncodePointList(const StudyPointRows& points) {
    const int n = LastPointRow(points);
    if (n == 0) return std::nullopt;
    std::string text;
    for (int k = 0; k < n; ++k) {
        const StudyPoint& point = points[static_cast<std::size_t>(k)];
        text += std::string(TrimBlanks(point.Name, " ")) + "\r\n";
        for (int flag : {0, 1}) {
            const std::optional<double> seconds = RowCoordinateOf(point, k, flag).seconds;
            if (!seconds) return std::nullopt;  // the file would hold another place than the box
            text += PointListCoordinate(*seconds) + "\r\n";
        }
    }
    return text;
}

namespace {

// The lines of a point, by their place in it; the coordinates in either form.
enum PointLine { kNameLine, kLongitudeLine, kLatitudeLine, kPackedLongitudeLine, kPackedLatitudeLine };

// Three lines a point, each known by its place: the name, the longitude and the latitude, each
// coordinate "S" and seconds of arc or the older packed form. A coordinate line is never blank in
// a file Save writes ("S0" for an empty box), so a blank one there (a line end doubled, a blank
// line put in) is damage, as is a coordinate beyond its axis's range (a latitude beyond 90° where
// the latitude stands). A line left out would move a coordinate into another point, so a damaged
// line refuses the whole file. Lines after the last one that holds anything (`lastLine`) are
// blank and carry nothing.
TableLayout PointListLayout(int lastLine) {
    TableLayout layout;
    layout.name = "point list";
    layout.onDamaged = OnDamagedLine::Refuse;
    layout.programWrites = true;
    // "S" and the number: cut at the "S", which must stand first.
    const auto seconds = [](std::string_view name, Quantity quantity) {
        return DelimitedLine(name, 'S', {{"before", TableField::Text, true}, QuantityField(name, quantity)});
    };
    const auto packed = [](std::string_view name, Quantity quantity) {
        TableLineKind kind = OneFieldLine(name, TableField::PackedCoord);
        kind.fields[0].quantity = quantity;
        return kind;
    };
    layout.kinds = {WholeLine("name", true), seconds("longitude", Quantity::Longitude),
                    seconds("latitude", Quantity::Latitude), packed("packed longitude", Quantity::Longitude),
                    packed("packed latitude", Quantity::Latitude)};
    layout.kindOf = [lastLine](std::string_view line, int number) {
        if (number > lastLine) return kTableSkip;
        const int index = number - 1;
        // The records past the rows the window has are not read.
        if (index / static_cast<int>(kRecordLines) >= kStudyPointCount) return kTableSkip;
        const int place = index % static_cast<int>(kRecordLines);
        if (place == 0) return static_cast<int>(kNameLine);
        const std::string_view text = TrimBlanks(line, " ");
        if (text.empty()) return kTableDamaged;
        const bool latitude = place == 2;
        if (text[0] == 'S') return static_cast<int>(latitude ? kLatitudeLine : kLongitudeLine);
        return static_cast<int>(latitude ? kPackedLatitudeLine : kPackedLongitudeLine);
    };
    layout.check = [](const TableRecord& r) {
        if (r.kind == kLongitudeLine || r.kind == kLatitudeLine) return r.Blank(0);
        // A name is one line of text: control characters mark a file of another kind.
        if (r.kind == kNameLine)
            for (const char c : r.fields[0])
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
        return true;
    };
    return layout;
}

// The point list read whole: refused when a line is damaged or when its lines, up to the last
// one that holds anything, are no whole points (a line put in or lost moves every later line to
// another place).
TableRead ReadPointList(std::string_view bytes, const std::string& path) {
    const std::string text = TableTextOf(bytes, false);
    const std::vector<std::string_view> lines = TextLinesOf(text);
    int lastLine = static_cast<int>(lines.size());
    while (lastLine > 0 && TrimBlanks(lines[static_cast<std::size_t>(lastLine - 1)], " \t").empty()) --lastLine;
    TableRead read = ReadTableBytes(bytes, PointListLayout(lastLine), path);
    if (!read.Refused() && lastLine % static_cast<int>(kRecordLines) != 0) {
        read.refusal = FileNotCorrectMessage(path) + "\nIts " + std::to_string(lastLine) +
                       " lines are no whole points (three lines a point).";
        read.records.clear();
    }
    return read;
}

std::optional<StudyPointRows> RowsOf(const TableRead& read) {
    if (read.Refused()) return std::nullopt;
    StudyPointRows rows{};
    for (const TableRecord& r : read.records) {
        StudyPoint& point = rows[static_cast<std::size_t>(r.line - 1) / kRecordLines];
        switch (r.kind) {
            case kNameLine: point.Name = r.Text(0); break;
            case kLongitudeLine: point.Longitude = FormatCoord(r.Number(1), 0); break;
            case kLatitudeLine: point.Latitude = FormatCoord(r.Number(1), 1); break;
            case kPackedLongitudeLine: point.Longitude = FormatCoord(r.Number(0), 0); break;
            case kPackedLatitudeLine: point.Latitude = FormatCoord(r.Number(0), 1); break;
            default: break;
        }
    }
    return rows;
}

}  // namespace

std::optional<StudyPointRows> DecodePointList(std::string_view bytes) { return RowsOf(ReadPointList(bytes, {})); }

bool SavePointList(const StudyPointRows& points, const std::string& appPath, UserInteraction& ui) {
    if (const std::optional<std::string> refusal = PointListRefusal(points)) {
        ui.Message(*refusal);
        return false;
    }
    // A name typed without ".pdm" (in any letter case) gets it.
    const std::optional<std::string> chosen =
        ChooseSaveFileWithExtension(ui, kSavePointListTitle, appPath, PointListFilters(), ".pdm");
    if (!chosen) return false;
    const std::string& path = *chosen;
    if (FileExists(path) && ui.AskYesNo(kPointListOverwriteQuestion) != Answer::Yes) return false;
    const std::optional<std::string> text = EncodePointList(points);
    if (!text) return false;
    try {
        ReplaceFileContents(path, Utf8ToCp1252(*text));
    } catch (const std::exception& e) {
        ui.Message(std::string(kSavePointListErrorPrefix) + e.what());  // the old file is whole
        return false;
    }
    return true;
}

bool OpenPointList(PointStudyState& study, const std::string& appPath, UserInteraction& ui) {
    const std::optional<std::string> chosen = ui.ChooseOpenFile(kOpenPointListTitle, appPath, PointListFilters());
    if (!chosen || chosen->empty()) return false;
    // A file that is not there ends the command as a cancel does.
    if (!FileExists(*chosen) && !FolderExists(*chosen)) return false;
    const std::optional<std::string> bytes = FolderExists(*chosen) ? std::nullopt : ReadFileBytes(*chosen);
    const TableRead read = bytes ? ReadPointList(*bytes, *chosen) : ReadTableFile(*chosen, PointListLayout(0));
    const std::optional<StudyPointRows> rows = RowsOf(read);
    if (!rows) {
        // A damaged line is named, so that it can be put right.
        const std::string line =
            read.damaged.Any() ? "\nLine " + std::to_string(read.damaged.first) + " is damaged." : std::string();
        ui.Message(read.refusal + line);
        return false;
    }
    study.points = *rows;
    study.ClearFigures();  // the figures belonged to the points before
    return true;
}

}  // namespace nebw
