/*
 * Turns a radio link's box texts into file bytes and back, and runs the Save and Open commands
 * around that. Opening goes from OpenRadioLinkFile through ReadLinkFile to DecodeLinkFile, which
 * looks at the marker and passes the bytes to DecodeText or DecodeRecords; both read through a
 * table layout and take fields by fixed position. Saving normalises and checks a copy of the link,
 * asks for a name, then goes through WriteLinkFile and EncodeLinkFile. The line order of the text
 * version is held in kTextLines, in the indices of DecodeText and in the values of EncodeLinkFile,
 * which must change together. The two layouts are the only state kept between calls, and they are
 * constant.
 */
#include "radiolink/LinkFile.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/SaveNames.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "radiolink/LinkInput.h"
#include "radiolink/LinkWindow.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace nebw {

namespace {

// Bytes in a record of the older versions; it equals the line count below, but the two are
// independent of each other.
constexpr std::size_t kRecordBytes = 20;
constexpr std::size_t kTextLineCount = 20;

// Blanks only, as the file's writers padded.
std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

// An unknown token never refuses the file, it reads as Vertical. The single letters match in
// either case, the whole words only as spelled here: "h" gives Horizontal, "dual" gives Vertical.
std::string TextPolarisation(std::string_view token) {
    if (token == "V" || token == "v" || token == "Vertical") return "Vertical";
    if (token == "H" || token == "h" || token == "Horizontal") return "Horizontal";
    if (token == "D" || token == "d" || token == "C" || token == "c" || token == "Dual") return "Dual";
    return "Vertical";
}

// Kept apart from TextPolarisation because the "**a" records take capital letters only: "h" is
// Horizontal in a "**b" file but Vertical here.
std::string RecordPolarisation(std::string_view token) {
    if (token == "V" || token == "Vertical") return "Vertical";
    if (token == "H" || token == "Horizontal") return "Horizontal";
    if (token == "D" || token == "C" || token == "Dual") return "Dual";
    return "Vertical";
}

// The kinds of line of the "**b" text, each number line of its own quantity.
enum TextLine {
    // The values are used as indices into layout.kinds of LinkTextLayout, so the order here and
    // the order there must stay the same.
    kMarkerLine,
    kTextLine,
    kFrequencyLine,
    kPowerLine,
    kGainLine,
    kHeightLine,
    kLossLine,
    kElevationLine,
};

// The kind of each of the 20 lines of the "**b" text.
constexpr std::array<TextLine, kTextLineCount> kTextLines = {
    kMarkerLine,    kTextLine,     kTextLine, kTextLine, kFrequencyLine, kPowerLine,     kGainLine,
    kHeightLine,    kLossLine,     kTextLine, kTextLine, kTextLine,      kGainLine,      kHeightLine,
    kLossLine,      kTextLine,     kTextLine, kElevationLine, kElevationLine, kTextLine};

// A number line of the quantity its box takes; a blank line reads as 0, as the program's own
// writer leaves a box it was given empty.
TableLineKind NumberLine(std::string_view name, Quantity quantity) {
    TableLineKind kind = OneFieldLine(name, TableField::Number, true);
    kind.fields[0].quantity = quantity;
    return kind;
}

// Every line counts: a lost line moves every later value into another box, so a damaged line
// refuses the whole file. The program writes the file, so a file cut before its last line end (a
// number cut short) is damaged too.
const TableLayout& LinkTextLayout() {
    // Built on the first call and shared by reference afterwards; the reader gets it as const, so
    // one read cannot affect the next.
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "link file";
        layout.onDamaged = OnDamagedLine::Refuse;
        layout.programWrites = true;
        layout.kinds = {WholeLine("marker"),
                        OneFieldLine("text", TableField::Text, true),
                        NumberLine("frequency", Quantity::LinkFrequency),
                        NumberLine("power", Quantity::LinkPower),
                        NumberLine("gain", Quantity::AntennaGain),
                        NumberLine("antenna height", Quantity::AntennaHeight),
                        NumberLine("loss", Quantity::Loss),
                        NumberLine("site elevation", Quantity::GroundElevation)};
        // Blank lines after the 20 (the writer ends with one) carry nothing.
        layout.kindOf = [](std::string_view line, int number) {
            if (number <= static_cast<int>(kTextLineCount)) return static_cast<int>(kTextLines[static_cast<std::size_t>(number - 1)]);
            return TrimBlanks(line, " \t").empty() ? kTableSkip : kTableDamaged;
        };
        // DecodeLinkFile compares only the first three characters, this check the marker line as a
        // whole: a first line "**bx" gets past the one and is refused here. Lines of other kinds
        // pass untested.
        layout.check = [](const TableRecord& r) { return r.kind != kMarkerLine || r.Text(0) == kLinkFileMarker; };
        return layout;
    }();
    return made;
}

// The older versions: fixed 20-byte blank-padded records without line ends, read as one line cut at
// their columns. The bytes stay Windows-1252 until a field is taken, so that the columns are bytes.
constexpr int kOldVersions = 3;
// Indexed by the kind number that LinkRecordsLayout derives from the marker. The numbers are last
// indices, not counts: 17 means 18 records, or 360 bytes.
constexpr std::array<int, kOldVersions> kOldLastRecord = {15, 17, 18};  // "*", "**", "**a"

// Describes one older version as a single line with a column for each record. The versions differ
// only in how many records they have, so each takes the front part of one common table.
TableLineKind OldRecordsLine(int lastRecord) {
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    std::vector<TableFieldSpec> fields;
    const auto longitude = QuantityField("longitude", Quantity::Longitude, true, 0, TableField::PackedCoord);
    const auto latitude = QuantityField("latitude", Quantity::Latitude, true, 0, TableField::PackedCoord);
    const auto number = [](std::string_view name, Quantity quantity) { return QuantityField(name, quantity, true); };
    const auto text = TableFieldSpec{"text", TableField::Text, true, 0};
    // The position in this array is the record number, so an entry put in the middle would shift
    // all later fields. It has 19 entries, which makes 18 the highest lastRecord allowed.
    const TableFieldSpec byRecord[] = {{"marker"},
                                       text,
                                       longitude,
                                       latitude,
                                       number("frequency", Quantity::LinkFrequency),
                                       number("power", Quantity::LinkPower),
                                       number("gain", Quantity::AntennaGain),
                                       number("antenna height", Quantity::AntennaHeight),
                                       number("loss", Quantity::Loss),
                                       text,
                                       longitude,
                                       latitude,
                                       number("gain", Quantity::AntennaGain),
                                       number("antenna height", Quantity::AntennaHeight),
                                       number("loss", Quantity::Loss),
                                       text,
                                       number("site elevation", Quantity::GroundElevation),
                                       number("site elevation", Quantity::GroundElevation),
                                       text};
    // The last record is included. Record 4, the frequency, becomes the column at byte 80 with a
    // width of 20.
    for (int k = 0; k <= lastRecord; ++k) {
        columns.emplace_back(kRecordBytes * static_cast<std::size_t>(k), kRecordBytes);
        fields.push_back(byRecord[k]);
    }
    // A shorter file reads its missing records as empty; the marker is always there. What follows
    // the version's last record is not read.
    TableLineKind kind = FixedColumnLine("records", std::move(columns), std::move(fields), 1);
    kind.moreFieldsMayFollow = true;
    return kind;
}

const TableLayout& LinkRecordsLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "old link file";
        layout.onDamaged = OnDamagedLine::Refuse;
        layout.utf8 = true;  // read as bytes; see above
        layout.kinds = {OldRecordsLine(kOldLastRecord[0]), OldRecordsLine(kOldLastRecord[1]), OldRecordsLine(kOldLastRecord[2])};
        layout.kindOf = [](std::string_view line, int number) {
            // The whole file has to be one line. Blank lines after it are tolerated; other text
            // there damages the file, and the layout then refuses it.
            if (number > 1) return TrimBlanks(line, " \t").empty() ? kTableSkip : kTableDamaged;
            const std::string_view marker = TrimBlanks(line.substr(0, std::min<std::size_t>(line.size(), 3)), " ");
            // The result serves twice: as index into layout.kinds above and, through r.kind, as
            // index into kOldLastRecord in DecodeRecords. The order "*", "**", "**a" must agree in
            // all three places.
            return marker == "*" ? 0 : marker == "**" ? 1 : marker == "**a" ? 2 : kTableDamaged;
        };
        // A file that ends inside a record was cut.
        layout.check = [](const TableRecord& r) {
            // Adds up the bytes the fields really hold. A "**a" file of 340 bytes has 17 whole
            // records of its 19 and passes, since 340 is a multiple of 20; one of 345 bytes leaves
            // 5 over and is refused.
            std::size_t held = 0;
            for (const std::string& field : r.fields) held += field.size();
            const std::size_t versionBytes = kRecordBytes * r.fields.size();
            return held >= versionBytes || held % kRecordBytes == 0;
        };
        return layout;
    }();
    return made;
}

// The fixed indices below are valid only because the count is checked first: exactly 20 records,
// each at its line number less one.
std::optional<LinkFileContents> DecodeText(std::string_view bytes, const std::string& path) {
    const TableRead read = ReadTableBytes(bytes, LinkTextLayout(), path);
    if (read.Refused() || read.records.size() != kTextLineCount) return std::nullopt;
    auto line = [&](std::size_t i) { return read.records[i].Text(0); };
    // Prints the number again with fixed decimals instead of keeping the file's text, so the boxes
    // look alike whoever wrote the file: "1452.96" becomes "1452.960", and a blank frequency line
    // becomes "0.000".
    auto Formatted = [&](std::size_t i, std::string_view pattern) {
        return FormatNumber(read.records[i].Number(0), pattern);
    };
    LinkFileContents c;
    LinkParameters& l = c.Link;
    l.TxSiteName = line(1);
    l.TxLongitude = line(2);
    l.TxLatitude = line(3);
    l.FrequencyMHz = Formatted(4, "#0.000");
    l.TxPowerW = Formatted(5, "#0.00");
    l.TxAntennaGain = Formatted(6, "#0.0");
    l.TxAntennaHeight = Formatted(7, "#0.0");
    l.TxMiscLoss = Formatted(8, "#0.0");
    l.RxSiteName = line(9);
    l.RxLongitude = line(10);
    l.RxLatitude = line(11);
    l.RxAntennaGain = Formatted(12, "#0.0");
    l.RxAntennaHeight = Formatted(13, "#0.0");
    l.RxMiscLoss = Formatted(14, "#0.0");
    c.StudyDate = line(15);
    c.StudyTime = line(16);
    l.TxSiteElevation = Formatted(17, "#0.0");
    l.RxSiteElevation = Formatted(18, "#0.0");
    l.Polarisation = TextPolarisation(line(19));
    // The coordinate lines hold what the boxes showed: a line no box would take is no link file.
    for (const auto& [text, latitudeFlag] : {std::pair{&l.TxLongitude, 0}, std::pair{&l.TxLatitude, 1},
                                             std::pair{&l.RxLongitude, 0}, std::pair{&l.RxLatitude, 1}})
        if (!ReadCoordinate(*text, latitudeFlag, CoordinateForm::Typed).seconds) return std::nullopt;
    return c;
}

// Versions "*", "**", "**a": records 0 to lastRecord; the records a shorter file does not hold at
// all read as empty.
std::optional<LinkFileContents> DecodeRecords(std::string_view bytes, const std::string& path) {
    const TableRead read = ReadTableBytes(bytes, LinkRecordsLayout(), path);
    // The layout makes one record of the whole file, so any other count, such as none for empty
    // input, means it is no link file.
    if (read.Refused() || read.records.size() != 1) return std::nullopt;
    const TableRecord& r = read.records[0];
    // The version's last record, not the last one the file holds: a short "**" file still gives 17
    // here.
    const int lastRecord = kOldLastRecord[static_cast<std::size_t>(r.kind)];
    // The layout left the bytes unconverted to keep the columns in place, so each text must be
    // converted as it is taken. Converting earlier would turn an accented letter into two bytes
    // and push the later records out of their columns.
    auto text = [&](std::size_t k) { return Cp1252ToUtf8(r.Text(k)); };
    // The flag is 0 for a longitude and 1 for a latitude. The text is built from the packed
    // number, whereas DecodeText takes coordinate lines as they stand and has to test them.
    auto coordinate = [&](std::size_t k, int latitudeFlag) { return FormatCoord(r.Number(k), latitudeFlag); };
    auto number = [&](std::size_t k) { return NumberText(r.Number(k)); };

    LinkFileContents c;
    LinkParameters& l = c.Link;
    l.TxSiteName = text(1);
    l.TxLongitude = coordinate(2, 0);
    l.TxLatitude = coordinate(3, 1);
    l.FrequencyMHz = number(4);
    l.TxPowerW = number(5);
    l.TxAntennaGain = number(6);
    l.TxAntennaHeight = number(7);
    l.TxMiscLoss = number(8);
    l.RxSiteName = text(9);
    l.RxLongitude = coordinate(10, 0);
    l.RxLatitude = coordinate(11, 1);
    l.RxAntennaGain = number(12);
    l.RxAntennaHeight = number(13);
    l.RxMiscLoss = number(14);
    // Characters 1-10 and 11-20 of the record, each up to where the file ends.
    const std::string_view when = r.fields[15];
    c.StudyDate = Cp1252ToUtf8(when.substr(0, std::min<std::size_t>(when.size(), 10)));
    // The length test is needed because substr throws when it starts past the end. A file of 300
    // bytes ends with record 14, so this record is empty and both date and time come out empty.
    c.StudyTime = Cp1252ToUtf8(when.size() > 10 ? when.substr(10) : std::string_view());
    // Decided by the version, not by the file's length: in a "**" file cut before these records,
    // number() reads the empty fields as 0.
    if (lastRecord >= 17) {
        l.TxSiteElevation = number(16);
        l.RxSiteElevation = number(17);
    } else {
        l.TxSiteElevation = "0";
        l.RxSiteElevation = "0";
    }
    // Only "**a" has record 18; for the other two versions text(18) would reach past the last
    // field.
    l.Polarisation = lastRecord >= 18 ? RecordPolarisation(text(18)) : "Vertical";
    return c;
}

// A bare file name gives "", which LinkDialogFolder later replaces with the program folder.
std::string FolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.string();
}

}  // namespace

// Called twice on a save: by SaveRadioLinkFile before the file dialog opens, and by WriteLinkFile,
// so that a direct caller cannot skip it.
std::optional<std::string> LinkFileRefusal(const LinkParameters& link) {
    return NotANumberMessage(LinkNumberBoxes(link));
}

// Checks nothing itself; WriteLinkFile calls LinkFileRefusal first, and any other caller who wants
// a file that opens again has to do the same.
std::string EncodeLinkFile(const LinkParameters& link, const std::string& studyDate, const std::string& studyTime) {
    // A number box's thousands blanks are left out: a number line holds one whole number.
    const auto number = [](const std::string& box) {
        std::string packed;
        for (const char c : box)
            if (c != ' ' && c != '\t') packed += c;
        return packed;
    };
    // One less than the line count because the marker is written separately, so values[3], the
    // frequency, is read back as records[4]. A value too many fails to compile, but one too few
    // would silently leave an empty last entry.
    const std::array<std::string, kTextLineCount - 1> values = {
        link.TxSiteName,    link.TxLongitude,   link.TxLatitude,      number(link.FrequencyMHz),
        number(link.TxPowerW),      number(link.TxAntennaGain), number(link.TxAntennaHeight), number(link.TxMiscLoss),
        link.RxSiteName,    link.RxLongitude,   link.RxLatitude,      number(link.RxAntennaGain),
        number(link.RxAntennaHeight), number(link.RxMiscLoss),  studyDate,            studyTime,
        number(link.TxSiteElevation), number(link.RxSiteElevation), link.Polarisation,
    };
    std::string text = std::string(kLinkFileMarker) + "\r\n";
    for (const std::string& value : values) text += value + "\r\n";
    // The additional blank line falls after the 20 counted ones, where LinkTextLayout skips it.
    text += "\r\n";
    // Converted last and as a whole; the marker and the line ends are ASCII and come through
    // unchanged.
    return Utf8ToCp1252(text);
}

std::optional<LinkFileContents> DecodeLinkFile(std::string_view bytes, const std::string& path) {
    // A byte-order mark some editors put in front of a text is no part of the marker.
    std::string_view text = bytes;
    // Only the local view loses the mark; bytes still starts with it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string marker = Trimmed(text.substr(0, std::min<std::size_t>(text.size(), 3)));
    // The text version goes on with its mark still in front, leaving it to the table reader.
    if (marker == kLinkFileMarker) return DecodeText(bytes, path);
    // The records need the view without the mark: its 3 bytes would move every column, putting the
    // frequency at byte 83 instead of 80.
    if (marker == "*" || marker == "**" || marker == "**a") return DecodeRecords(text, path);
    return std::nullopt;
}

void WriteLinkFile(const std::string& path, const LinkParameters& link, const std::string& studyDate,
                   const std::string& studyTime) {
    // Must come before ReplaceFileContents, so that a refused link leaves an existing file
    // untouched.
    if (std::optional<std::string> refusal = LinkFileRefusal(link)) throw std::invalid_argument(*refusal);
    ReplaceFileContents(path, EncodeLinkFile(link, studyDate, studyTime));
}

std::optional<LinkFileContents> ReadLinkFile(const std::string& path) {
    // With an error code these calls do not throw. A path whose state cannot be queried counts as
    // false and is reported as not found.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw FileError("File not found [" + path + "]");
    if (!std::filesystem::is_regular_file(path, ec)) throw FileError("Not a file [" + path + "]");
    const std::optional<std::string> bytes = ReadFileBytes(path);
    // Passing the two tests above does not ensure a readable file: access may be denied, or the
    // file may have gone in the meantime.
    if (!bytes) throw FileError("Cannot read the file [" + path + "]");
    return DecodeLinkFile(*bytes, path);
}

std::string LinkDialogFolder(const std::string& linkFolder, const std::string& appPath) {
    return linkFolder.empty() ? appPath : linkFolder;
}

std::string WithLinkFileExtension(const std::string& chosen) {
    return WithExtension(chosen, kLinkFileExtension);
}

std::optional<std::string> SaveRadioLinkFile(const LinkParameters& link, const std::string& studyDate,
                                             const std::string& studyTime, const std::string& linkFolder,
                                             const std::string& appPath, UserInteraction& ui) {
    // The file stores only what its reader takes back: the coordinates as the boxes show them
    // normalised, and a number in every number box.
    LinkParameters stored = link;
    // Works on the copy, so the caller's link keeps its texts as typed. The numbers are tested
    // only once the coordinates have passed, so the user sees one message at a time.
    std::optional<std::string> refusal = NormaliseLinkCoordinates(stored);
    if (!refusal) refusal = LinkFileRefusal(stored);
    if (refusal) {
        ui.Message(*refusal);
        return std::nullopt;
    }
    const std::optional<std::string> chosen =
        ChooseSaveFileWithExtension(ui, kSaveLinkDialogTitle, LinkDialogFolder(linkFolder, appPath),
                                    {{kSaveLinkFilterText, {"*.TRT", "*.trt"}}}, kLinkFileExtension);
    if (!chosen) return std::nullopt;
    const std::string& path = *chosen;
    std::error_code ec;
    // The path already carries its extension here, so the test is on the name that will be
    // written; with "site" alone an existing "site.trt" would be missed. Any answer but Yes gives
    // up the save.
    if (std::filesystem::exists(path, ec) && ui.AskYesNo(kLinkOverwriteQuestion) != Answer::Yes) return std::nullopt;
    try {
        WriteLinkFile(path, stored, studyDate, studyTime);
    } catch (const std::exception& error) {
        ui.Message(std::string(kSaveLinkErrorPrefix) + error.what());
        return std::nullopt;
    }
    // Reached only after a successful write, so a failed or cancelled save gives the caller no new
    // folder to store.
    return FolderOf(path);
}

std::optional<LinkFileOpened> OpenRadioLinkFile(const std::string& linkFolder, const std::string& appPath,
                                                UserInteraction& ui) {
    const auto chosen = ui.ChooseOpenFile(kOpenLinkDialogTitle, LinkDialogFolder(linkFolder, appPath),
                                          {{kOpenLinkFilterText, {"*.trt", "*.TRT"}}});
    // An empty name is treated like Cancel.
    if (!chosen || chosen->empty()) return std::nullopt;
    std::optional<LinkFileContents> contents;
    try {
        contents = ReadLinkFile(*chosen);
    } catch (const std::exception& error) {
        // Reached when the file could not be read; one that was read but is no link file comes
        // back as nullopt and gets the other message below.
        ui.Message(std::string(kOpenLinkErrorPrefix) + error.what());
        return std::nullopt;
    }
    if (!contents) {
        ui.Message(FileNotCorrectMessage(*chosen));
        return std::nullopt;
    }
    // Filled only once the whole file is decoded, so the caller never gets part of a link. The
    // texts are moved out because contents is not used again.
    LinkFileOpened opened;
    opened.Link = std::move(contents->Link);
    opened.StudyDate = std::move(contents->StudyDate);
    opened.StudyTime = std::move(contents->StudyTime);
    opened.LinkFolder = FolderOf(*chosen);
    return opened;
}

}  // namespace nebw
