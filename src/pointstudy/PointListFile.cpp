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

enum PointLine { kNameLine, kSecondsLine, kPackedLine };

// Three lines a point: the name, then two coordinates, each "S" and seconds of arc or the older
// packed form. A line left out would move a coordinate into another point, so a damaged line
// refuses the whole file.
const TableLayout& PointListLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "point list";
        layout.onDamaged = OnDamagedLine::Refuse;
        // "S" and the number: cut at the "S", which must stand first.
        TableLineKind seconds = DelimitedLine("seconds", 'S', {{"before", TableField::Text, true}, {"seconds", TableField::Number}});
        layout.kinds = {WholeLine("name"), std::move(seconds), OneFieldLine("packed", TableField::PackedCoord)};
        layout.kindOf = [](std::string_view line, int number) {
            const int index = number - 1;
            // The records past the rows the window has are not read.
            if (index / static_cast<int>(kRecordLines) >= kStudyPointCount) return kTableSkip;
            const std::string_view text = TrimBlanks(line, " ");
            // An empty line leaves its field empty.
            if (text.empty()) return kTableSkip;
            if (index % static_cast<int>(kRecordLines) == 0) return static_cast<int>(kNameLine);
            return static_cast<int>(text[0] == 'S' ? kSecondsLine : kPackedLine);
        };
        layout.check = [](const TableRecord& r) {
            // A coordinate off the globe is no point of a study.
            const int latitudeFlag = (r.line - 1) % static_cast<int>(kRecordLines) == 1 ? 0 : 1;
            if (r.kind == kSecondsLine) return r.Blank(0) && CoordinateInRange(r.Number(1), latitudeFlag);
            if (r.kind == kPackedLine) return CoordinateInRange(r.Number(0), latitudeFlag);
            // A name is one line of text: control characters mark a file of another kind.
            if (r.kind == kNameLine)
                for (const char c : r.fields[0])
                    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
            return true;
        };
        return layout;
    }();
    return made;
}

std::optional<StudyPointRows> RowsOf(const TableRead& read) {
    if (read.Refused()) return std::nullopt;
    StudyPointRows rows{};
    for (const TableRecord& r : read.records) {
        const std::size_t index = static_cast<std::size_t>(r.line - 1);
        StudyPoint& point = rows[index / kRecordLines];
        switch (r.kind) {
            case kNameLine: point.Name = r.Text(0); break;
            case kSecondsLine:
            case kPackedLine: {
                const int latitudeFlag = index % kRecordLines == 1 ? 0 : 1;
                const std::string text = FormatCoord(r.Number(r.kind == kSecondsLine ? 1 : 0), latitudeFlag);
                (latitudeFlag == 0 ? point.Longitude : point.Latitude) = text;
                break;
            }
            default: break;
        }
    }
    return rows;
}

}  // namespace

std::optional<StudyPointRows> DecodePointList(std::string_view bytes) {
    return RowsOf(ReadTableBytes(bytes, PointListLayout(), {}));
}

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
    const TableRead read = ReadTableFile(*chosen, PointListLayout());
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
