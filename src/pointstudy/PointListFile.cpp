#include "pointstudy/PointListFile.h"

#include "core/Coordinates.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "pointstudy/NamedPoints.h"
#include "project/ProjectFile.h"  // OldLLVersion

#include <exception>
#include <filesystem>

namespace nebw {

namespace {

// Three lines a point.
constexpr std::size_t kRecordLines = 3;

std::vector<FileFilter> PointListFilters() { return {{kPointListFilterText, {"*.pdm"}}}; }

}  // namespace

std::string PointListCoordinate(double seconds) { return "S" + NumberText(seconds, 15, false); }

std::optional<std::string> EncodePointList(const StudyPointRows& points) {
    const int n = LastPointRow(points);
    if (n == 0) return std::nullopt;
    std::string text;
    for (int k = 0; k < n; ++k) {
        const StudyPoint& point = points[static_cast<std::size_t>(k)];
        text += std::string(TrimBlanks(point.Name, " ")) + "\r\n";
        text += PointListCoordinate(ParseCoord(point.Longitude)) + "\r\n";
        text += PointListCoordinate(ParseCoord(point.Latitude)) + "\r\n";
    }
    return text;
}

namespace {

// A coordinate line either form reads: "S" and one number, or the packed form (an optional minus
// sign, up to seven digits, optional decimals).
bool IsCoordinateLine(std::string_view line) {
    const std::string_view text = TrimBlanks(line, " ");
    if (!text.empty() && text[0] == 'S') return BoxNumber(text.substr(1)).has_value();
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    const std::size_t dot = digits.find('.');
    const std::string_view whole = digits.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : digits.substr(dot + 1);
    const auto allDigits = [](std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; };
    return !whole.empty() && whole.size() <= 7 && allDigits(whole) && allDigits(fraction);
}

}  // namespace

bool IsPointListText(std::string_view text) {
    const std::vector<std::string> lines = SplitLines(text);
    bool anything = false;  // an empty list would wipe the rows without a word
    for (std::size_t i = 0; i < lines.size() && i / kRecordLines < static_cast<std::size_t>(kStudyPointCount); ++i) {
        const std::string& line = lines[i];
        if (!TrimBlanks(line, " ").empty()) anything = true;
        if (i % kRecordLines == 0) {
            // A name is one line of text: control characters mark a file of another kind.
            for (const char c : line)
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
        } else if (!line.empty() && !IsCoordinateLine(line)) {
            return false;
        }
    }
    return anything;
}

StudyPointRows DecodePointList(std::string_view text) {
    StudyPointRows rows{};
    const std::vector<std::string> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size() && i / kRecordLines < rows.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        StudyPoint& point = rows[i / kRecordLines];
        switch (i % kRecordLines) {
            case 0: point.Name = std::string(TrimBlanks(line, " ")); break;
            case 1: point.Longitude = FormatCoord(OldLLVersion(line), 0); break;
            default: point.Latitude = FormatCoord(OldLLVersion(line), 1); break;
        }
    }
    return rows;
}

std::string WithPointListExtension(const std::string& chosen) {
    if (std::filesystem::path(chosen).has_extension()) return chosen;
    return chosen + ".pdm";
}

bool SavePointList(const StudyPointRows& points, const std::string& appPath, UserInteraction& ui) {
    const std::optional<std::string> chosen = ui.ChooseSaveFile(kSavePointListTitle, appPath, PointListFilters());
    if (!chosen || chosen->empty()) return false;
    const std::string path = WithPointListExtension(*chosen);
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
    const std::optional<std::string> bytes = ReadFileBytes(*chosen);
    if (!bytes) return false;
    const std::string text = Cp1252ToUtf8(*bytes);
    if (!IsPointListText(text)) {
        ui.Message(kPointListNotCorrectMessage);
        return false;
    }
    study.points = DecodePointList(text);
    study.ClearFigures();  // the figures belonged to the points before
    return true;
}

}  // namespace nebw
