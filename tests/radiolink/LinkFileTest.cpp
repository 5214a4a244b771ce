/*
 * Checks how the box texts of a radio link become the bytes of a link file and back, both directly
 * through the encoder and decoder and through the save and open dialogs. Input comes from
 * SampleLink, TextLines or LegacyRecords and takes either the "**b" text layout or the older
 * layout of 20-byte records; ExpectLink then compares decoded links field by field. The dialog
 * tests run against a scripted user: file choices and answers are queued before the call that
 * consumes them, in the order the dialogs ask, and an empty file queue acts as Cancel. Tests that
 * touch the disk make their own temporary folders, so they share no state.
 */
#include "radiolink/LinkFile.h"

#include "core/Coordinates.h"
#include "core/NumberBox.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Records the folder and filters each file dialog was opened with.
class DialogRecorder : public ScriptedInteraction {
public:
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                              const std::vector<FileFilter>& filters) override {
        // The call is recorded before it is passed on, so a dialog that ends in Cancel still
        // leaves its entry.
        folders.push_back(folder);
        // The parameter hides the member of the same name, so this-> is needed to store anything.
        this->filters = filters;
        return ScriptedInteraction::ChooseOpenFile(title, folder, filters);
    }
    std::optional<std::string> AskSaveFile(const std::string& title, const std::string& suggested,
                                           const std::vector<FileFilter>& filters) override {
        // A save dialog gives its suggested path where an open dialog gives its folder. Both go
        // into one list, so an index is the position of the dialog in the test: 0 for a first
        // save, 1 for the open after it.
        folders.push_back(suggested);
        this->filters = filters;
        return ScriptedInteraction::AskSaveFile(title, suggested, filters);
    }
    // One entry for each file dialog in the order opened. Still being empty proves that a refusal
    // came before any file dialog.
    std::vector<std::string> folders;
    // Overwritten by each dialog, so it holds the filters of the latest one only.
    std::vector<FileFilter> filters;
};

// A link as the window shows it after its boxes were left (two decimals on gains and losses).
LinkParameters SampleLink() {
    LinkParameters l;
    l.TxSiteName = "DINNAMMARE CITT\xC3\x80";  // À: one Windows-1252 byte on disk
    // The literal is split after the degree sign because a hex escape takes in all hex digits that
    // follow it; unsplit, the 28 of the minutes would become part of the escape.
    l.TxLongitude = "E 15\xC2\xB0" "28'31.0''";
    l.TxLatitude = "N 38\xC2\xB0" "09'52.0''";
    // Written without a decimal on purpose: the save must put out "1130" as it stands, while the
    // open gives back "1130.0".
    l.TxSiteElevation = "1130";
    l.FrequencyMHz = "10370.000";
    l.TxPowerW = "1.00";
    l.TxMiscLoss = "1.50";
    l.TxAntennaGain = "41.00";
    l.TxAntennaHeight = "25.0";
    l.Polarisation = "Horizontal";
    l.RxSiteName = "MONTALTO";
    l.RxLongitude = "E 15\xC2\xB0" "55'02.0''";
    l.RxLatitude = "N 38\xC2\xB0" "09'41.0''";
    l.RxSiteElevation = "1955.5";
    // A value exactly halfway between two tenths, so the one-decimal rounding done on opening has
    // a tie to decide.
    l.RxMiscLoss = "2.25";
    l.RxAntennaGain = "38.50";
    l.RxAntennaHeight = "12.5";
    return l;
}

// Uses EXPECT and not ASSERT, so one run reports all differing fields. A field of LinkParameters
// that is not listed here goes unchecked in the tests that compare whole links, so a new one needs
// a line of its own.
void ExpectLink(const LinkParameters& got, const LinkParameters& want) {
    EXPECT_EQ(got.TxSiteName, want.TxSiteName);
    EXPECT_EQ(got.TxLongitude, want.TxLongitude);
    EXPECT_EQ(got.TxLatitude, want.TxLatitude);
    EXPECT_EQ(got.TxSiteElevation, want.TxSiteElevation);
    EXPECT_EQ(got.FrequencyMHz, want.FrequencyMHz);
    EXPECT_EQ(got.TxPowerW, want.TxPowerW);
    EXPECT_EQ(got.TxMiscLoss, want.TxMiscLoss);
    EXPECT_EQ(got.TxAntennaGain, want.TxAntennaGain);
    EXPECT_EQ(got.TxAntennaHeight, want.TxAntennaHeight);
    EXPECT_EQ(got.Polarisation, want.Polarisation);
    EXPECT_EQ(got.RxSiteName, want.RxSiteName);
    EXPECT_EQ(got.RxLongitude, want.RxLongitude);
    EXPECT_EQ(got.RxLatitude, want.RxLatitude);
    EXPECT_EQ(got.RxSiteElevation, want.RxSiteElevation);
    EXPECT_EQ(got.RxMiscLoss, want.RxMiscLoss);
    EXPECT_EQ(got.RxAntennaGain, want.RxAntennaGain);
    EXPECT_EQ(got.RxAntennaHeight, want.RxAntennaHeight);
}

// A legacy file: blank-padded 20-byte records.
std::string Records(const std::vector<std::string>& records) {
    std::string bytes;
    // A record may have 20 bytes at most: the subtraction is unsigned, so a longer one would wrap
    // to a huge count and the string constructor would throw. "14/12/2026 08:00:00" has 19
    // characters and gets one blank.
    for (const std::string& r : records) bytes += r + std::string(20 - r.size(), ' ');
    return bytes;
}

// Gives the 16 records, numbered 0 to 15, that the record versions have in common; callers append
// the elevations (16, 17) and the polarisation (18) for the later markers. The numeric records run
// gain, height, loss for each site, which is not the order of the fields in LinkParameters, so
// edits by index need care.
std::vector<std::string> LegacyRecords(const std::string& marker) {
    return {marker, " ZUREVADI", "0092345", "455736", "10370", "  1.5", "41", "25", "1.5",
            "M.SOMMAFIUME  ", "-0092022", "460558.5", "38.25", "12.5", "2", "14/12/2026 08:00:00"};
}

// The bytes of a "**b" text of the given lines (UTF-8 here, Windows-1252 on disk), each ended by CR LF.
std::string TextFile(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& l : lines) text += l + end;
    // Converted once at the end, so the two UTF-8 bytes of a degree sign become the single byte B0
    // that the decoder expects on disk.
    return Utf8ToCp1252(text);
}

std::vector<std::string> TextLines(const std::string& polarisation) {
    return {"**b", " ZUREVADI ", "E 009\xC2\xB0" "23'45.3''", "N 45\xC2\xB0" "57'36.0''", "10370", "1", "41.00", "25",
            "1.5", "M.SOMMAFIUME", "092022", "460558", "38.25", "12.55", "2", " 14/12/2026 ", "08:00:00", "350",
            "", polarisation};
}

TEST(LinkFile, SaveThenOpenRestoresTheValuesAsTheReaderFormatsThem) {
    test::TempFolder folder;
    DialogRecorder ui;
    // Chosen without an extension; the file is then looked for as stretto.trt, so the save has to
    // supply it.
    ui.files.push_back(folder.File("stretto"));
    const auto saved = SaveRadioLinkFile(SampleLink(), "14/12/2026", "08:15:30", "", folder.Path(), ui);
    ASSERT_TRUE(saved.has_value());
    // What a save returns is the folder of the written file, for use as the next link folder.
    EXPECT_EQ(*saved, folder.Path());
    EXPECT_TRUE(ui.Messages().empty());
    ASSERT_EQ(ui.folders.size(), 1u);
    EXPECT_EQ(ui.folders[0], folder.Path());  // an empty link folder: the program folder

    const std::string bytes = *ReadFileBytes(folder.File("stretto.trt"));
    // Pins the order of the lines on disk: for each site name, longitude, latitude, then gain,
    // height and loss, with frequency and power after the TX coordinates; date, time, both
    // elevations and polarisation close the file. Numbers are written with the decimals of their
    // boxes and not reformatted, so "41.00" stays "41.00".
    EXPECT_EQ(bytes,
              "**b\r\nDINNAMMARE CITT\xC0\r\nE 15\xB0" "28'31.0''\r\nN 38\xB0" "09'52.0''\r\n10370.000\r\n1.00\r\n"
              "41.00\r\n25.0\r\n1.50\r\nMONTALTO\r\nE 15\xB0" "55'02.0''\r\nN 38\xB0" "09'41.0''\r\n38.50\r\n12.5\r\n"
              "2.25\r\n14/12/2026\r\n08:15:30\r\n1130\r\n1955.5\r\nHorizontal\r\n\r\n");
    // The last two line ends are the one that closes the polarisation line and the one of an empty
    // line after it.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");

    // The open starts in a different folder from the one holding the file, so the LinkFolder check
    // below can only pass if the folder is taken from the chosen file.
    const std::string elsewhere = folder.File("other");
    std::filesystem::create_directory(elsewhere);
    ui.files.push_back(folder.File("stretto.trt"));
    const auto opened = OpenRadioLinkFile(elsewhere, folder.Path(), ui);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(ui.folders[1], elsewhere);
    EXPECT_TRUE(ui.Messages().empty());
    // Frequency with three decimals and power with two come back unchanged, as do the heights,
    // which already have one; only the fields changed below differ from what was saved.
    LinkParameters want = SampleLink();
    want.TxMiscLoss = "1.5";  // gains, losses, heights and elevations come back with one decimal
    want.TxAntennaGain = "41.0";
    want.TxSiteElevation = "1130.0";
    // 2.25 is exact in binary, so this is a true tie. It must go up to 2.3; rounding ties to the
    // even digit would give 2.2.
    want.RxMiscLoss = "2.3";
    want.RxAntennaGain = "38.5";
    want.RxSiteElevation = "1955.5";
    ExpectLink(opened->Link, want);
    EXPECT_EQ(opened->StudyDate, "14/12/2026");
    EXPECT_EQ(opened->StudyTime, "08:15:30");
    EXPECT_EQ(opened->LinkFolder, folder.Path());
}

// What a user types into the coordinate boxes, saved and opened again, is the place the boxes gave;
// a box that holds no coordinate is refused by its caption before the save dialog, and nothing is
// written.
TEST(LinkFile, TypedCoordinatesSavedAndOpenedAgainGiveTheSamePlaces) {
    const std::string deg = "\u00B0";
    // Covers both spellings a box takes, marked and packed. "0380941,5" is three digits of
    // degrees, two of minutes and two of seconds with a decimal comma: 38 deg 09' 41.5''. S 90
    // lies exactly on the limit and is saved, while "0910000" is 91 degrees and is refused.
    struct Case {
        std::string lat;
        const char* refused;  // nullptr: saved
    } const cases[] = {
        {"N 38" + deg + "09'41.0''", nullptr}, {"0380941,5", nullptr}, {"N 38 09 41", nullptr},
        {"S 90" + deg + "00'00.0''", nullptr}, {"N 91" + deg, "RX Latitude"}, {"0910000", "RX Latitude"},
        {"0386041", "RX Latitude"},  // minutes 60
        {"letters", "RX Latitude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat);
        test::TempFolder folder;
        LinkParameters typed = SampleLink();
        typed.RxLatitude = c.lat;
        DialogRecorder ui;
        ui.files.push_back(folder.File("typed"));
        const auto saved = SaveRadioLinkFile(typed, "14/12/2026", "08:15:30", "", folder.Path(), ui);
        if (c.refused) {
            EXPECT_FALSE(saved.has_value());
            // The expected text is built by the same reader the boxes use, with 1 standing for a
            // latitude, so the test follows a change of wording. Comparing the whole list also
            // proves that no second message appeared.
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{ReadCoordinateBox(c.refused, c.lat, 1).refusal});
            EXPECT_TRUE(ui.folders.empty()) << "refused before the save dialog";
            EXPECT_FALSE(std::filesystem::exists(folder.File("typed.trt")));
            continue;
        }
        ASSERT_TRUE(saved.has_value()) << testing::PrintToString(ui.Messages());
        ui.files.push_back(folder.File("typed.trt"));
        const auto opened = OpenRadioLinkFile("", folder.Path(), ui);
        ASSERT_TRUE(opened.has_value());
        // Places are compared in seconds, so two spellings of one place count as equal. For
        // "0380941,5" both sides are 38 * 3600 + 9 * 60 + 41.5 = 137381.5, which shows that the
        // tenth of a second survives the file.
        EXPECT_EQ(ReadCoordinate(opened->Link.RxLatitude, 1, CoordinateForm::Typed).seconds,
                  ReadCoordinate(c.lat, 1, CoordinateForm::Typed).seconds);
        EXPECT_TRUE(ui.Messages().empty());
    }
}

TEST(LinkFile, TextVersionIsReadLineByLine) {
    const auto c = DecodeLinkFile(TextFile(TextLines("Dual")));
    ASSERT_TRUE(c.has_value());
    LinkParameters want;
    want.TxSiteName = "ZUREVADI";
    // Unlike the record versions, the text version does not rewrite coordinates into one form: the
    // packed "092022" further down stays packed, and the leading zero of 009 stays too.
    want.TxLongitude = "E 009\xC2\xB0" "23'45.3''";  // coordinates as they stand
    want.TxLatitude = "N 45\xC2\xB0" "57'36.0''";
    want.FrequencyMHz = "10370.000";
    want.TxPowerW = "1.00";
    want.TxAntennaGain = "41.0";
    want.TxAntennaHeight = "25.0";
    want.TxMiscLoss = "1.5";
    want.RxSiteName = "M.SOMMAFIUME";
    want.RxLongitude = "092022";
    want.RxLatitude = "460558";
    // 38.25 is another exact tie and goes up to 38.3.
    want.RxAntennaGain = "38.3";
    want.RxAntennaHeight = "12.6";
    want.RxMiscLoss = "2.0";
    want.TxSiteElevation = "350.0";
    want.RxSiteElevation = "0.0";
    want.Polarisation = "Dual";
    ExpectLink(c->Link, want);
    EXPECT_EQ(c->StudyDate, "14/12/2026");
    EXPECT_EQ(c->StudyTime, "08:00:00");

    // Twenty lines without the closing empty line still read.
    const std::string twenty = TextFile(TextLines("H"));
    ASSERT_TRUE(DecodeLinkFile(twenty).has_value());
    EXPECT_EQ(DecodeLinkFile(twenty)->Link.Polarisation, "Horizontal");
    // The program ends every line it writes: a last line without its end is a file cut inside it
    // (a "Horizontal" would read as "H").
    EXPECT_FALSE(DecodeLinkFile(twenty.substr(0, twenty.size() - 2)).has_value());
}

TEST(LinkFile, PolarisationTokensOfEachVersion) {
    // The two columns differ where lower case matters: "h", "d" and "c" are understood in "**b"
    // but fall back to Vertical in "**a". Whole words must match in case in both, so "horizontal"
    // is Vertical, and an unknown or empty token is Vertical as well.
    struct Case {
        const char* token;
        const char* text;    // line 19 of "**b"
        const char* record;  // record 18 of "**a"
    };
    const Case cases[] = {
        {"V", "Vertical", "Vertical"},         {"v", "Vertical", "Vertical"},
        {"Vertical", "Vertical", "Vertical"},  {"H", "Horizontal", "Horizontal"},
        {"h", "Horizontal", "Vertical"},       {"Horizontal", "Horizontal", "Horizontal"},
        {"horizontal", "Vertical", "Vertical"}, {"D", "Dual", "Dual"},
        {"d", "Dual", "Vertical"},             {"C", "Dual", "Dual"},
        {"c", "Dual", "Vertical"},             {"Dual", "Dual", "Dual"},
        {"  H  ", "Horizontal", "Horizontal"}, {"", "Vertical", "Vertical"},
        {"X", "Vertical", "Vertical"},
    };
    for (const Case& c : cases) {
        const auto text = DecodeLinkFile(TextFile(TextLines(c.token)));
        ASSERT_TRUE(text.has_value()) << c.token;
        EXPECT_EQ(text->Link.Polarisation, c.text) << "**b " << c.token;

        std::vector<std::string> records = LegacyRecords("**a");
        // These make 19 records in all, which puts the token at number 18, where "**a" keeps its
        // polarisation.
        records.insert(records.end(), {"350", "400", c.token});
        const auto legacy = DecodeLinkFile(Records(records));
        ASSERT_TRUE(legacy.has_value()) << c.token;
        EXPECT_EQ(legacy->Link.Polarisation, c.record) << "**a " << c.token;

        // "**" holds no polarisation, whatever follows its last record.
        records[0] = "**";
        EXPECT_EQ(DecodeLinkFile(Records(records))->Link.Polarisation, "Vertical") << "** " << c.token;
    }
}

TEST(LinkFile, RecordVersionsFillEveryBox) {
    const std::string star = Records(LegacyRecords("*"));
    // 16 records of 20 bytes; a wrong count here would shift the meaning of the checks that
    // follow.
    ASSERT_EQ(star.size(), 320u);
    const auto c = DecodeLinkFile(star);
    ASSERT_TRUE(c.has_value());
    LinkParameters want;
    want.TxSiteName = "ZUREVADI";
    // The expected texts are built from seconds, with 0 for a longitude and 1 for a latitude.
    // "0092345" splits from the right into 45 seconds, 23 minutes and 9 degrees, which makes 33825
    // seconds.
    want.TxLongitude = FormatCoord(9 * 3600 + 23 * 60 + 45, 0);
    want.TxLatitude = FormatCoord(45 * 3600 + 57 * 60 + 36, 1);
    // Record versions show numbers as the record holds them, less the blanks: "10370" gains no
    // decimals here, whereas the text version turns it into "10370.000".
    want.FrequencyMHz = "10370";
    want.TxPowerW = "1.5";
    want.TxAntennaGain = "41";
    want.TxAntennaHeight = "25";
    want.TxMiscLoss = "1.5";
    want.RxSiteName = "M.SOMMAFIUME";
    // The minus of "-0092022" applies to the whole angle, giving -33622 seconds, and a negative
    // longitude is shown as west.
    want.RxLongitude = FormatCoord(-(9 * 3600 + 20 * 60 + 22), 0);
    want.RxLatitude = FormatCoord(46 * 3600 + 5 * 60 + 58.5, 1);
    want.RxAntennaGain = "38.25";
    want.RxAntennaHeight = "12.5";
    want.RxMiscLoss = "2";
    // "*" has no records for the elevations, so both boxes are filled with a plain "0" and not
    // left empty.
    want.TxSiteElevation = "0";
    want.RxSiteElevation = "0";
    want.Polarisation = "Vertical";
    ExpectLink(c->Link, want);
    // The packed record 0092345 shows 9 deg 23' 45'' east.
    EXPECT_EQ(c->Link.TxLongitude, "E 09\xC2\xB0" "23'45.0''");
    EXPECT_EQ(c->Link.RxLongitude, "W 09\xC2\xB0" "20'22.0''");
    // Date and time: characters 1-10 and 11-20 of record 15, untrimmed.
    EXPECT_EQ(c->StudyDate, "14/12/2026");
    // The first blank is the one between date and time, the last is the padding of the 19
    // characters to 20.
    EXPECT_EQ(c->StudyTime, " 08:00:00 ");

    // "**": the two site elevations from records 16 and 17, still no polarisation.
    std::vector<std::string> records = LegacyRecords("**");
    // The blank before 1955.5 shows that elevation records are trimmed like the other numbers.
    records.insert(records.end(), {"350", " 1955.5"});
    const auto two = DecodeLinkFile(Records(records));
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->Link.TxSiteElevation, "350");
    EXPECT_EQ(two->Link.RxSiteElevation, "1955.5");
    EXPECT_EQ(two->Link.Polarisation, "Vertical");

    // "**a": record 18 "C" and blanks is Dual.
    records[0] = "**a";
    records.push_back("C");
    const std::string three = Records(records);
    ASSERT_EQ(three.size(), 380u);
    EXPECT_EQ(DecodeLinkFile(three)->Link.Polarisation, "Dual");

    // A short "**a" file: the records it does not hold read as empty text.
    const auto cut = DecodeLinkFile(three.substr(0, 200));
    ASSERT_TRUE(cut.has_value());
    // 200 bytes are ten whole records, 0 to 9, so the RX site name is the last one present. The
    // cut must fall on a multiple of 20, because a file that ends inside a record is refused.
    EXPECT_EQ(cut->Link.RxSiteName, "M.SOMMAFIUME");
    // An empty packed coordinate counts as zero, and zero takes the positive letter: E for a
    // longitude, N for a latitude.
    EXPECT_EQ(cut->Link.RxLongitude, "E 00\xC2\xB0" "00'00.0''");
    EXPECT_EQ(cut->Link.RxLatitude, "N 00\xC2\xB0" "00'00.0''");
    EXPECT_EQ(cut->Link.RxAntennaGain, "0");
    EXPECT_EQ(cut->Link.TxSiteElevation, "0");
    EXPECT_EQ(cut->Link.Polarisation, "Vertical");
    EXPECT_EQ(cut->StudyDate, "");
}

TEST(LinkFile, WhatIsNotALinkFileIsRefusedWhole) {
    std::vector<std::string> nineteen = TextLines("H");
    // Removes the polarisation line, leaving a file whose lines are all properly ended but one too
    // few.
    nineteen.pop_back();
    std::vector<std::string> extraLine = TextLines("H");
    extraLine.push_back("more");
    const std::string refused[] = {
        TextFile(nineteen),               // 19 lines, each ended
        TextFile(extraLine),              // a 21st line that is not blank
        Records(LegacyRecords("**c")),    // an unknown marker
        "",                               // an empty file
        " *b\r\n",
    };
    for (const std::string& bytes : refused) EXPECT_FALSE(DecodeLinkFile(bytes).has_value()) << bytes;
}

TEST(LinkFile, OpenAppliesNothingAfterARefusalOrAReadError) {
    test::TempFolder folder;
    std::vector<std::string> nineteen = TextLines("H");
    nineteen.pop_back();
    const std::string short19 = folder.Write("short.trt", TextFile(nineteen));
    const std::string unknown = folder.Write("old.trt", Records(LegacyRecords("#")));
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {short19, "File not correct..."},
        {unknown, "File not correct..."},
        {folder.File("missing.trt"), "Open RadioLink error... "},
        {folder.Path(), "Open RadioLink error... "},  // a folder, not a file
    };
    for (const Case& c : cases) {
        // A fresh script for each case, so that the count of messages below belongs to this case
        // alone.
        ScriptedInteraction ui;
        ui.files.push_back(c.path);
        EXPECT_FALSE(OpenRadioLinkFile("", folder.Path(), ui).has_value()) << c.path;
        // Must be an ASSERT: the next lines index the first message, which an empty list does not
        // have.
        ASSERT_EQ(ui.Messages().size(), 1u) << c.path;
        // rfind with start position 0 can only match at the very beginning, so a result of 0 means
        // "starts with".
        EXPECT_EQ(ui.Messages()[0].rfind(c.message, 0), 0u) << ui.Messages()[0];
        // A read error must be followed by some detail after the fixed words; only its presence is
        // checked, since the wording depends on the system.
        if (c.message != "File not correct...") {
            EXPECT_GT(ui.Messages()[0].size(), c.message.size());
        }
    }

    // Cancel: no message, nothing to apply.
    ScriptedInteraction ui;
    EXPECT_FALSE(OpenRadioLinkFile("", folder.Path(), ui).has_value());
    EXPECT_TRUE(ui.Messages().empty());
}

// A good link file damaged four ways, and the ways a line end or a record can break: each is
// refused whole, naming the file, with nothing to apply.
TEST(LinkFile, DamagedFilesAreRefusedWholeNamingThem) {
    const std::string good = EncodeLinkFile(SampleLink(), "14/12/2026", "08:15:30");
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        // Guards the cases themselves: if SampleLink changes and the searched text is gone, the
        // test fails here by name. Only the first match is replaced, which is why short numbers
        // are searched with their line ends: "1.00" alone also occurs inside "41.00".
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    std::string noise;
    // Looks random but is the same on each run. 167 is odd, so each stretch of 256 bytes holds
    // every byte value once; the first is 13, a carriage return, so the data does not start with a
    // marker.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    std::vector<std::string> legacyLetters = LegacyRecords("**a");
    legacyLetters.insert(legacyLetters.end(), {"350", "4OO", "V"});  // letters O for zeros
    std::vector<std::string> legacyCoordinate = LegacyRecords("*");
    // Record 2 is the TX longitude. It must be packed digits, so a spelling with a letter and
    // blanks spoils the whole file.
    legacyCoordinate[2] = "E 009 23 45";
    const std::string legacy = Records(LegacyRecords("*"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"2000 random bytes", noise},
        {"cut inside the RX site name", good.substr(0, good.find("MONTALTO") + 4)},
        {"frequency of letters", replaced("10370.000", "abcd.000")},
        {"power cut to a sign", replaced("\r\n1.00\r\n", "\r\n-\r\n")},
        {"gain of a cut exponent", replaced("41.00", "41e")},
        {"legacy elevation of letters", Records(legacyLetters)},
        {"legacy packed coordinate of letters", Records(legacyCoordinate)},
        {"legacy file cut inside a record", legacy.substr(0, 250)},
        // A coordinate line no box would take: off the globe, minutes of 60, letters.
        {"a latitude beyond the pole", replaced("N 38\xB0" "09'52.0''", "N 91\xB0" "00'00.0''")},
        {"a longitude beyond 180", replaced("E 15\xB0" "55'02.0''", "E 181\xB0" "00'00.0''")},
        {"minutes of 60", replaced("N 38\xB0" "09'41.0''", "N 38\xB0" "60'41.0''")},
        {"a longitude of letters", replaced("E 15\xB0" "28'31.0''", "east")},
        // A number line outside the quantity its box takes: just outside and impossible.
        {"a frequency of 29.9 MHz", replaced("10370.000", "29.9")},
        {"a frequency of 1e30 MHz", replaced("10370.000", "1e30")},
        {"a power of 0 W", replaced("\r\n1.00\r\n", "\r\n0\r\n")},
        {"a gain of 60.1 dB", replaced("41.00", "60.1")},
        {"a TX antenna height of -35 m", replaced("\r\n25.0\r\n", "\r\n-35\r\n")},
        {"an RX loss of 100.1 dB", replaced("2.25", "100.1")},
        {"an RX site elevation of 99999999 m", replaced("1955.5", "99999999")},
        {"a legacy gain of 1e30", [] {
             std::vector<std::string> records = LegacyRecords("*");
             // Record 6 is the TX antenna gain. 1e30 is a readable number, so it is the range and
             // not the syntax that refuses it.
             records[6] = "1e30";
             return Records(records);
         }()},
        {"a legacy packed longitude beyond 180", [] {
             std::vector<std::string> records = LegacyRecords("*");
             // Packed for 181 deg 00' 00'', one degree past the limit, with minutes and seconds
             // that are valid by themselves.
             records[2] = "1810000";
             return Records(records);
         }()},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DecodeLinkFile(c.bytes).has_value());
        ScriptedInteraction ui;
        // Written into a subfolder to show that the message names the file alone, without its
        // path.
        ui.files.push_back(folder.Write("sub/damaged.trt", c.bytes));
        EXPECT_FALSE(OpenRadioLinkFile("", folder.Path(), ui).has_value());
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"File not correct...\ndamaged.trt"});
    }
    // Blank number fields and a legacy file ending at a record's end still read, as before.
    const auto blanks = DecodeLinkFile(replaced("\r\n1.00\r\n", "\r\n \r\n"));
    ASSERT_TRUE(blanks.has_value());
    // A blank field reads as zero although a written power of 0 W is refused above: the range is
    // not applied to a field that holds nothing.
    EXPECT_EQ(blanks->Link.TxPowerW, "0.00");
    // 240 bytes are twelve full records, whereas the 250 bytes refused above end halfway through
    // the thirteenth.
    EXPECT_TRUE(DecodeLinkFile(legacy.substr(0, 240)).has_value());
}

// Line ends of any kind, a byte-order mark and a last line without its line end read as the file
// the program writes.
TEST(LinkFile, LineEndsAndAByteOrderMarkReadAsTheGoodFile) {
    const std::string good = EncodeLinkFile(SampleLink(), "14/12/2026", "08:15:30");
    const auto reference = DecodeLinkFile(good);
    // Without this, a broken encoder would show up as a confusing failure in each case below.
    ASSERT_TRUE(reference.has_value());
    auto replacedAll = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        // Moving on by the length of the replacement skips the text just put in, so it is never
        // searched again.
        for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size())
            bytes.replace(at, from.size(), to);
        return bytes;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        return bytes.replace(bytes.find(from), from.size(), to);
    };
    const std::string legacy = Records(LegacyRecords("**"));
    // The marks are damaged one at a time or all together, so a file may mix kinds of line end.
    // Cutting two bytes from the good file removes only the closing empty line; the polarisation
    // line keeps its own end, without which the file would be refused.
    struct Case {
        const char* what;
        std::string bytes;
        std::string same;  // the file it reads as
    } const cases[] = {
        {"LF line ends", replacedAll("\r\n", "\n"), good},
        {"CR line ends", replacedAll("\r\n", "\r"), good},
        {"a frequency line that lost its CR", replaced("10370.000\r\n", "10370.000\n"), good},
        {"a TX name line that lost its LF", replaced("CITT\xC0\r\n", "CITT\xC0\r"), good},
        {"a byte-order mark", "\xEF\xBB\xBF" + good, good},
        {"no closing empty line", good.substr(0, good.size() - 2), good},
        {"a record file with a byte-order mark", "\xEF\xBB\xBF" + legacy, legacy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = DecodeLinkFile(c.bytes);
        const auto want = DecodeLinkFile(c.same);
        ASSERT_TRUE(read.has_value());
        ASSERT_TRUE(want.has_value());
        ExpectLink(read->Link, want->Link);
        EXPECT_EQ(read->StudyDate, want->StudyDate);
        EXPECT_EQ(read->StudyTime, want->StudyTime);
    }
}

TEST(LinkFile, OpenTakesEitherLetterCase) {
    test::TempFolder folder;
    const std::string path = folder.Write("sub/STRETTO.TRT", EncodeLinkFile(SampleLink(), "01/02/2026", "10:00:00"));
    DialogRecorder ui;
    ui.files.push_back(path);
    const auto opened = OpenRadioLinkFile(folder.File("sub"), folder.Path(), ui);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->LinkFolder, folder.File("sub"));
    EXPECT_EQ(opened->Link.RxSiteName, "MONTALTO");
    ASSERT_EQ(ui.filters.size(), 1u);
    EXPECT_EQ(ui.filters[0].description, "File trt");
    // Both spellings are offered because pattern matching may be case-sensitive, and STRETTO.TRT
    // would then not be listed under "*.trt".
    EXPECT_EQ(ui.filters[0].patterns, (std::vector<std::string>{"*.trt", "*.TRT"}));
}

// Every number box: a text that is no number (or outside the box's range) is refused naming the box
// before anything is asked, and the old file stays; numbers as typed come back from Open as the
// same values.
TEST(LinkFile, SaveNeverWritesAFileOpenRefuses) {
    struct Box {
        const char* caption;
        // A pointer to member lets one loop put text into any box, as link.*box.text; the caption
        // beside it must be the one the refusal quotes.
        std::string LinkParameters::*text;
    };
    const Box boxes[] = {{"Frequency", &LinkParameters::FrequencyMHz},
                         {"TX Power", &LinkParameters::TxPowerW},
                         {"TX Elevation", &LinkParameters::TxSiteElevation},
                         {"TX Antenna Height", &LinkParameters::TxAntennaHeight},
                         {"TX Antenna Gain", &LinkParameters::TxAntennaGain},
                         {"TX Misc Loss", &LinkParameters::TxMiscLoss},
                         {"RX Elevation", &LinkParameters::RxSiteElevation},
                         {"RX Antenna Height", &LinkParameters::RxAntennaHeight},
                         {"RX Antenna Gain", &LinkParameters::RxAntennaGain},
                         {"RX Misc Loss", &LinkParameters::RxMiscLoss}};
    // Mixes broken syntax with numbers that are too large or too small to hold. A decimal comma is
    // refused here, although the coordinate boxes take one.
    const char* refused[] = {"5 6", "12abc", "12,5", "1e39", "1e300", "1e-400", "abc", "5d3", "41 dBi"};
    for (const Box& box : boxes) {
        for (const char* text : refused) {
            SCOPED_TRACE(std::string(box.caption) + " = \"" + text + "\"");
            test::TempFolder folder;
            const std::string existing = folder.Write("badgain.trt", "kept");
            ScriptedInteraction ui;
            ui.files.push_back(existing);
            // Yes is queued so that, if the overwrite question were wrongly reached, the old file
            // would be replaced and the "kept" check would fail.
            ui.answers.push_back(Answer::Yes);
            LinkParameters link = SampleLink();
            link.*box.text = text;
            EXPECT_FALSE(SaveRadioLinkFile(link, "d", "t", "", folder.Path(), ui).has_value());
            // File dialogs are counted in shown as well as messages, so a single entry is the
            // refusal itself.
            ASSERT_EQ(ui.shown.size(), 1u) << "no file asked for";
            EXPECT_EQ(ui.Messages()[0].rfind("\"" + std::string(box.caption) + "\": ", 0), 0u) << ui.Messages()[0];
            EXPECT_EQ(*ReadFileBytes(existing), "kept");
            // The lower-level writer does its own check, so a caller that skips the dialogs cannot
            // replace the file either.
            EXPECT_THROW(WriteLinkFile(existing, link, "d", "t"), std::invalid_argument);
            EXPECT_EQ(*ReadFileBytes(existing), "kept");
        }
        // An empty box: refused, except the elevations, where it means the terrain's.
        LinkParameters link = SampleLink();
        link.*box.text = "";
        // Compares two truths: there is a refusal exactly when the caption does not contain
        // "Elevation".
        EXPECT_EQ(LinkFileRefusal(link).has_value(), std::string(box.caption).find("Elevation") == std::string::npos)
            << box.caption;
    }

    const char* typed[] = {"1 452.960", " 41 ", "1e3", "-0", "12.25", "0.5"};
    for (const Box& box : boxes) {
        for (const char* text : typed) {
            SCOPED_TRACE(std::string(box.caption) + " = \"" + text + "\"");
            LinkParameters link = SampleLink();
            link.*box.text = text;
            if (LinkFileRefusal(link)) continue;  // outside the box's range ("1 452.960" m of antenna)
            test::TempFolder folder;
            ScriptedInteraction ui;
            // Consumed in order: the first name answers the save dialog, the second, now with its
            // extension, the open dialog.
            ui.files = {folder.File("typed"), folder.File("typed.trt")};
            ASSERT_TRUE(SaveRadioLinkFile(link, "d", "t", "", folder.Path(), ui).has_value());
            const std::optional<LinkFileOpened> opened = OpenRadioLinkFile("", folder.Path(), ui);
            ASSERT_TRUE(opened.has_value());
            EXPECT_TRUE(ui.Messages().empty());
            for (const Box& other : boxes) {
                const std::optional<double> back = BoxNumber(opened->Link.*other.text);
                ASSERT_TRUE(back) << other.caption;
                // Rounding to one decimal moves a value by at most 0.05, as 12.25 to 12.3, and
                // 0.06 leaves room for binary error. All boxes are compared, so a value that
                // landed in its neighbour's line is caught too.
                EXPECT_NEAR(*back, *BoxNumber(link.*other.text), 0.06) << other.caption;  // one decimal kept
            }
        }
    }
}

TEST(LinkFile, SaveAsksBeforeOverwritingAndKeepsTheTypedExtension) {
    test::TempFolder folder;
    const std::string existing = folder.Write("old.trt", "kept");

    {  // No: nothing written, no new folder.
        ScriptedInteraction ui;
        ui.files.push_back(existing);
        ui.answers.push_back(Answer::No);
        EXPECT_FALSE(SaveRadioLinkFile(SampleLink(), "d", "t", "", folder.Path(), ui).has_value());
        // The file dialog is entry 0 and the question entry 1.
        ASSERT_EQ(ui.shown.size(), 2u);
        EXPECT_EQ(ui.shown[1].kind, "yesno");
        EXPECT_EQ(ui.shown[1].text, "File already existing. Overwrite?");
        EXPECT_EQ(*ReadFileBytes(existing), "kept");
    }
    {  // Yes: replaced, no temporary file left.
        ScriptedInteraction ui;
        ui.files.push_back(folder.File("old"));  // the extension supplied
        ui.answers.push_back(Answer::Yes);
        // The link folder is given here instead of left empty, and the same folder comes back
        // because the file lies in it.
        EXPECT_EQ(SaveRadioLinkFile(SampleLink(), "d", "t", folder.Path(), folder.Path(), ui), folder.Path());
        EXPECT_EQ(ui.shown.size(), 2u);
        EXPECT_EQ(ReadFileBytes(existing)->rfind("**b\r\n", 0), 0u);
        // Counts the folder's entries: one means that the file was replaced in place and nothing
        // was left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);
    }
    {  // An upper-case extension typed is the file written: no lower-cased copy beside it.
        // A folder of its own, because old.trt in the shared one would spoil the count of one
        // below.
        test::TempFolder own;
        ScriptedInteraction ui;
        ui.files.push_back(own.File("Link.TRT"));
        ASSERT_TRUE(SaveRadioLinkFile(SampleLink(), "d", "t", "", own.Path(), ui).has_value());
        ASSERT_TRUE(std::filesystem::exists(own.File("Link.TRT")));
        EXPECT_EQ(ReadFileBytes(own.File("Link.TRT"))->rfind("**b\r\n", 0), 0u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own.Path()), std::filesystem::directory_iterator()), 1);
    }
    {  // Cancel: nothing asked, nothing written.
        ScriptedInteraction ui;
        EXPECT_FALSE(SaveRadioLinkFile(SampleLink(), "d", "t", "", folder.Path(), ui).has_value());
        // The one entry is the file dialog that was cancelled.
        EXPECT_EQ(ui.shown.size(), 1u);
    }
    {  // A folder that is not there: the error is shown, no folder returned.
        ScriptedInteraction ui;
        ui.files.push_back(folder.File("missing/link"));
        EXPECT_FALSE(SaveRadioLinkFile(SampleLink(), "d", "t", "", folder.Path(), ui).has_value());
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].rfind("Save RadioLink error... ", 0), 0u);
        EXPECT_GT(ui.Messages()[0].size(), std::string("Save RadioLink error... ").size());
    }
    // Holds after all the blocks above: refused, cancelled and failed saves left nothing behind
    // but old.trt.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);

    struct Name {
        const char* chosen;
        const char* written;
    };
    // The ending is compared without regard to case and kept as typed. Any other ending counts as
    // part of the name, so link.txt becomes link.txt.trt and is not renamed to link.trt.
    for (const Name& n : {Name{"/a/link", "/a/link.trt"}, Name{"/a/link.trt", "/a/link.trt"},
                          Name{"/a/link.TRT", "/a/link.TRT"}, Name{"/a/link.Trt", "/a/link.Trt"},
                          Name{"/a/link.txt", "/a/link.txt.trt"}})
        EXPECT_EQ(WithLinkFileExtension(n.chosen), n.written) << n.chosen;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
