#include "radiolink/LinkFile.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace nebw {

namespace {

constexpr std::size_t kRecordBytes = 20;
constexpr std::size_t kTextLineCount = 20;

// Blanks only, as the file's writers padded.
std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

// The number fields of a link file: a blank field reads as 0, as the program's own writer leaves a
// box it was given empty; letters or a cut number damage the whole file.
struct LinkNumbers {
    bool damaged = false;
    double Read(std::string_view text) {
        const std::optional<double> value = FieldNumberOr(text, 0);
        if (!value) damaged = true;
        return value.value_or(0);
    }
};

std::string TextPolarisation(std::string_view token) {
    if (token == "V" || token == "v" || token == "Vertical") return "Vertical";
    if (token == "H" || token == "h" || token == "Horizontal") return "Horizontal";
    if (token == "D" || token == "d" || token == "C" || token == "c" || token == "Dual") return "Dual";
    return "Vertical";
}

std::string RecordPolarisation(std::string_view token) {
    if (token == "V" || token == "Vertical") return "Vertical";
    if (token == "H" || token == "Horizontal") return "Horizontal";
    if (token == "D" || token == "C" || token == "Dual") return "Dual";
    return "Vertical";
}

// The lines of a text cut at CR LF; the empty piece after a final CR LF is no line.
std::vector<std::string_view> CrLfLines(std::string_view text) {
    std::vector<std::string_view> lines = SplitCrLf(text);
    if (!lines.empty() && lines.back().empty() && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
        lines.pop_back();
    return lines;
}

std::optional<LinkFileContents> DecodeText(std::string_view bytes) {
    const std::string text = Cp1252ToUtf8(bytes);
    const std::vector<std::string_view> lines = CrLfLines(text);
    if (lines.size() < kTextLineCount) return std::nullopt;
    // A line end that lost its CR or LF joins two lines into one and moves every later line.
    for (std::size_t i = 0; i < kTextLineCount; ++i)
        if (lines[i].find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    auto line = [&](std::size_t i) { return Trimmed(lines[i]); };
    LinkNumbers numbers;
    auto Formatted = [&](std::string_view field, std::string_view pattern) {
        return FormatNumber(numbers.Read(field), pattern);
    };
    LinkFileContents c;
    LinkParameters& l = c.Link;
    l.TxSiteName = line(1);
    l.TxLongitude = line(2);
    l.TxLatitude = line(3);
    l.FrequencyMHz = Formatted(line(4), "#0.000");
    l.TxPowerW = Formatted(line(5), "#0.00");
    l.TxAntennaGain = Formatted(line(6), "#0.0");
    l.TxAntennaHeight = Formatted(line(7), "#0.0");
    l.TxMiscLoss = Formatted(line(8), "#0.0");
    l.RxSiteName = line(9);
    l.RxLongitude = line(10);
    l.RxLatitude = line(11);
    l.RxAntennaGain = Formatted(line(12), "#0.0");
    l.RxAntennaHeight = Formatted(line(13), "#0.0");
    l.RxMiscLoss = Formatted(line(14), "#0.0");
    c.StudyDate = line(15);
    c.StudyTime = line(16);
    l.TxSiteElevation = Formatted(line(17), "#0.0");
    l.RxSiteElevation = Formatted(line(18), "#0.0");
    l.Polarisation = TextPolarisation(line(19));
    if (numbers.damaged) return std::nullopt;
    return c;
}

// Versions "*", "**", "**a": records 0 to lastRecord, blank-padded, 20 bytes each. A file that ends
// inside one of them was cut; a record of letters where a number or packed coordinate belongs is
// damage: nullopt. The records a shorter file does not hold at all read as empty.
std::optional<LinkFileContents> DecodeRecords(std::string_view bytes, int lastRecord) {
    const std::size_t versionBytes = kRecordBytes * static_cast<std::size_t>(lastRecord + 1);
    if (bytes.size() < versionBytes && bytes.size() % kRecordBytes != 0) return std::nullopt;
    LinkNumbers numbers;
    auto recordBytes = [&](int k) -> std::string_view {
        const std::size_t at = kRecordBytes * static_cast<std::size_t>(k);
        if (k > lastRecord || at >= bytes.size()) return {};
        return bytes.substr(at, kRecordBytes);
    };
    auto record = [&](int k) { return Cp1252ToUtf8(recordBytes(k)); };
    auto coordinate = [&](int k, int latitudeFlag) {
        const std::string text = Trimmed(record(k));
        const std::optional<double> seconds = text.empty() ? std::optional<double>(0) : PackedCoordField(text);
        if (!seconds) numbers.damaged = true;
        return FormatCoord(seconds.value_or(0), latitudeFlag);
    };
    auto number = [&](int k) { return NumberText(numbers.Read(record(k))); };

    LinkFileContents c;
    LinkParameters& l = c.Link;
    l.TxSiteName = Trimmed(record(1));
    l.TxLongitude = coordinate(2, 0);
    l.TxLatitude = coordinate(3, 1);
    l.FrequencyMHz = number(4);
    l.TxPowerW = number(5);
    l.TxAntennaGain = number(6);
    l.TxAntennaHeight = number(7);
    l.TxMiscLoss = number(8);
    l.RxSiteName = Trimmed(record(9));
    l.RxLongitude = coordinate(10, 0);
    l.RxLatitude = coordinate(11, 1);
    l.RxAntennaGain = number(12);
    l.RxAntennaHeight = number(13);
    l.RxMiscLoss = number(14);
    // Characters 1-10 and 11-20 of the record, each up to where the file ends.
    const std::string_view when = recordBytes(15);
    c.StudyDate = Cp1252ToUtf8(when.substr(0, std::min<std::size_t>(when.size(), 10)));
    c.StudyTime = Cp1252ToUtf8(when.size() > 10 ? when.substr(10) : std::string_view());
    if (lastRecord >= 17) {
        l.TxSiteElevation = number(16);
        l.RxSiteElevation = number(17);
    } else {
        l.TxSiteElevation = "0";
        l.RxSiteElevation = "0";
    }
    l.Polarisation = lastRecord >= 18 ? RecordPolarisation(Trimmed(record(18))) : "Vertical";
    if (numbers.damaged) return std::nullopt;
    return c;
}

std::string FolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.string();
}

bool EndsWithLinkExtension(const std::string& name) {
    const std::string ext = kLinkFileExtension;
    if (name.size() <= ext.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i]) return false;
    const char before = name[name.size() - ext.size() - 1];
    return before != '/';
}

}  // namespace

std::string EncodeLinkFile(const LinkParameters& link, const std::string& studyDate, const std::string& studyTime) {
    const std::array<const std::string*, kTextLineCount - 1> values = {
        &link.TxSiteName,    &link.TxLongitude,   &link.TxLatitude,      &link.FrequencyMHz,
        &link.TxPowerW,      &link.TxAntennaGain, &link.TxAntennaHeight, &link.TxMiscLoss,
        &link.RxSiteName,    &link.RxLongitude,   &link.RxLatitude,      &link.RxAntennaGain,
        &link.RxAntennaHeight, &link.RxMiscLoss,  &studyDate,            &studyTime,
        &link.TxSiteElevation, &link.RxSiteElevation, &link.Polarisation,
    };
    std::string text = std::string(kLinkFileMarker) + "\r\n";
    for (const std::string* value : values) text += *value + "\r\n";
    text += "\r\n";
    return Utf8ToCp1252(text);
}

std::optional<LinkFileContents> DecodeLinkFile(std::string_view bytes) {
    const std::string marker = Trimmed(bytes.substr(0, std::min<std::size_t>(bytes.size(), 3)));
    if (marker == "*") return DecodeRecords(bytes, 15);
    if (marker == "**") return DecodeRecords(bytes, 17);
    if (marker == "**a") return DecodeRecords(bytes, 18);
    if (marker == kLinkFileMarker) return DecodeText(bytes);
    return std::nullopt;
}

void WriteLinkFile(const std::string& path, const LinkParameters& link, const std::string& studyDate,
                   const std::string& studyTime) {
    ReplaceFileContents(path, EncodeLinkFile(link, studyDate, studyTime));
}

std::optional<LinkFileContents> ReadLinkFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw FileError("File not found [" + path + "]");
    if (!std::filesystem::is_regular_file(path, ec)) throw FileError("Not a file [" + path + "]");
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) throw FileError("Cannot read the file [" + path + "]");
    return DecodeLinkFile(*bytes);
}

std::string LinkDialogFolder(const std::string& linkFolder, const std::string& appPath) {
    return linkFolder.empty() ? appPath : linkFolder;
}

std::string WithLinkFileExtension(const std::string& chosen) {
    const std::size_t n = std::string(kLinkFileExtension).size();
    if (EndsWithLinkExtension(chosen)) return chosen.substr(0, chosen.size() - n) + kLinkFileExtension;
    return chosen + kLinkFileExtension;
}

std::optional<std::string> SaveRadioLinkFile(const LinkParameters& link, const std::string& studyDate,
                                             const std::string& studyTime, const std::string& linkFolder,
                                             const std::string& appPath, UserInteraction& ui) {
    const auto chosen = ui.ChooseSaveFile(kSaveLinkDialogTitle, LinkDialogFolder(linkFolder, appPath),
                                          {{kSaveLinkFilterText, {"*.TRT", "*.trt"}}});
    if (!chosen || chosen->empty()) return std::nullopt;
    const std::string path = WithLinkFileExtension(*chosen);
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && ui.AskYesNo(kLinkOverwriteQuestion) != Answer::Yes) return std::nullopt;
    try {
        WriteLinkFile(path, link, studyDate, studyTime);
    } catch (const std::exception& error) {
        ui.Message(std::string(kSaveLinkErrorPrefix) + error.what());
        return std::nullopt;
    }
    return FolderOf(path);
}

std::optional<LinkFileOpened> OpenRadioLinkFile(const std::string& linkFolder, const std::string& appPath,
                                                UserInteraction& ui) {
    const auto chosen = ui.ChooseOpenFile(kOpenLinkDialogTitle, LinkDialogFolder(linkFolder, appPath),
                                          {{kOpenLinkFilterText, {"*.trt", "*.TRT"}}});
    if (!chosen || chosen->empty()) return std::nullopt;
    std::optional<LinkFileContents> contents;
    try {
        contents = ReadLinkFile(*chosen);
    } catch (const std::exception& error) {
        ui.Message(std::string(kOpenLinkErrorPrefix) + error.what());
        return std::nullopt;
    }
    if (!contents) {
        ui.Message(FileNotCorrectMessage(*chosen));
        return std::nullopt;
    }
    LinkFileOpened opened;
    opened.Link = std::move(contents->Link);
    opened.StudyDate = std::move(contents->StudyDate);
    opened.StudyTime = std::move(contents->StudyTime);
    opened.LinkFolder = FolderOf(*chosen);
    return opened;
}

}  // namespace nebw
