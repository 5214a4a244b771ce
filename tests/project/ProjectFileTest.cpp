/*
 * Exercises the binary project file codec with synthetic records: SampleRecord builds one,
 * EncodeProject turns it into bytes, and the tests either check fixed offsets in those bytes or
 * decode them and compare. A decoded record differs from its source in fields the file does not
 * hold or the decoder adds, so round trips compare against AsDecoded. Older layouts get their
 * bytes from WriteOldFile, so the decoder is checked there without the encoder. Much of the offset
 * arithmetic rests on the current header being 892 bytes plus 357 per transmitter, followed by the
 * grid rows and a tagged block of pattern texts. Damaged input is made by cutting or patching
 * valid bytes, and the tests check the kind of error thrown.
 */
#include "project/ProjectFile.h"

#include "core/Coordinates.h"
#include "core/TextFile.h"
#include "studies/CornerGrids.h"
#include "studies/StudyState.h"
#include "support/ProjectErrorKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// One transmitter's grid takes 201 rows of 1400 bytes, 281400 in total. A row holds 200 corners of
// 7 bytes: one flag byte and two 3-byte losses.
constexpr std::size_t kRowsPerSlot = 201 * 1400;

using test::KindOf;

// Values vary with t so that a station decoded into the wrong slot is noticed. They also stay
// within the precision the file stores, since the round trip compares with exact equality.
StationRecord SampleStation(int t) {
    StationRecord s;
    s.TxStationName.clear();  // not stored
    s.TxSiteName = "MONTE " + std::to_string(t) + " SANT'ANGELO";
    s.TxStereo = t % 2 == 0;
    s.TxLon = 45000.5 + t;
    // For t up to 19 the stored text is at most "S-15019.25", exactly the 10 characters of the
    // field. One more digit would be cut and the round trip would no longer be exact.
    s.TxLat = -(15000.25 + t);
    s.TxGroundElev = static_cast<float>((1234 + t) / 10.0);
    s.TxRadiusKm = 80 + t;
    // The accented letter takes two bytes in UTF-8 but one in code page 1252, so the text also
    // tests the conversion both ways.
    s.TxBroadcaster = "Radio Città " + std::to_string(t);
    s.TxPowerW = 1000.5 + 100 * t;
    s.TxFreqMHz = 174.928 + t;  // the service is "DAB VHF": its frequencies, its blocks
    // Adding t can leave a binary remainder in the last bits. Rounding to thousandths gives the
    // double nearest the decimal value, which an exact comparison such as 181.928 for t = 7 needs.
    s.TxFreqMHz = std::round(s.TxFreqMHz * 1000) / 1000;
    s.TxChannel = t % 2 ? "12A" : "5A";
    s.TxAntennaName = "DIP4_" + std::to_string(t);
    s.TxMiscLoss = t % 2 ? 1.3f : 0.5f;
    s.TxAntennaDir = "/opt/nebw/antenne";
    // Runs through positive, zero and negative gains: 2.1 for t = 0, 1.2 for t = 3, 0.0 for t = 7
    // and -0.3 for t = 8.
    s.TxGain = (21 - 3 * t) / 10.0;
    s.TxRotation = static_cast<std::int16_t>(-90 + 15 * t);
    s.TxTilt = -2.5 + 0.5 * t;
    s.TxHeightAgl = static_cast<float>((305 + t) / 10.0);
    s.TxDelayUs = static_cast<float>(-5 + t);
    s.TxPolarization = static_cast<std::int16_t>(t % 3);
    s.TxOffsetClass = static_cast<std::int16_t>(t % 3);
    // The middle byte is 10 * t, at most 190 for t = 19, so it never carries into the byte above.
    s.TxColour = 255 + 256 * (10 * t) + 65536 * 7;
    s.TxPatternText = "ANT " + std::to_string(t) + " é\r\n0 0 0\r\n1";
    return s;
}

// The count must lie between 1 and 20: the header has 20 enable/interference pairs, and the file
// refuses slot 20.
ProjectRecord SampleRecord(int count) {
    ProjectRecord r;
    ProjectHeader& h = r.header;
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        // Starts at -90 for i = 1, so the signed form of the threshold field is covered too.
        h.levels.LevelScaleValue(i) = static_cast<std::int16_t>(i * 10 - 100);
        h.levels.LevelScaleColour(i) = (i * 65793) % 16777216;
    }
    // Overwrites the ramp value set by the loop, so it must come after it. It is set together with
    // the flag on the next line, which the round trip expects back as true.
    h.levels.LevelScaleValue(kScaleStudyOnSea) = 1;
    h.PropStudyOnSea = true;
    h.propagation = {kModelP1812, 50, 50, 2, 10.0f};
    // The last six values, 3 and five ones, are the digits written after "@" in the model line,
    // "311111".
    h.cofdm = {18.5f, 224, 1, 3, 1, 1, 1, 1, 1};
    // Holds the last index, not the count. It must agree with the number of stations and of corner
    // slots, or the encoder refuses the record.
    h.TxLast = static_cast<std::int16_t>(count - 1);
    for (int t = 0; t < count; ++t) h.stations.push_back(SampleStation(t));
    h.map.MapScale = 200000;
    h.map.ZoomLevelIndex = 4;
    h.map.BoundaryDetailLevel = 3;
    h.map.TownDensityLevel = 6;
    h.map.MapCentreLon = 55800.25;
    h.map.MapCentreLat = 137520.5;
    h.map.MapShowTownBounds = true;
    h.map.MapShowRoads = true;
    h.map.MapDtmAuto = true;
    h.PrjName = "Rete DAB Sicilia";
    h.PrjMunicipality = "Messina";
    h.PrjService = "DAB VHF";
    h.StudyDate = "12/03/2024";
    h.StudyTime = "10:41:07";
    h.PrjNotes = "first line\r\nsecond line";
    for (std::size_t i = 0; i < 20; ++i) {
        h.study.txEnable[i] = i < static_cast<std::size_t>(count) ? 1 : 0;
        // Set by position alone, so pairs beyond the last transmitter also carry ones and must
        // survive the round trip.
        h.study.txInterf[i] = i % 4 == 3 ? 1 : 0;
    }
    h.study.stPopResolutDetailed = true;
    h.study.stInterf = true;
    h.study.stQuality = true;
    h.study.StResolutFine = true;

    r.corners = ProjectCornerRows(count);
    for (int t = 0; t < count; ++t)
        for (int row = 0; row <= 200; ++row)
            for (int c = 0; c <= 200; ++c) {
                // About a third of the corners are marked as not computed, yet they still get
                // losses below, because the file stores the losses whatever the flag says.
                r.corners.TxCornerValid(t, row, c) = (row + c + t) % 3 != 0 ? 1 : 0;
                // Row and column have different weights, so a swap of the two changes the value.
                // The range is -30.0 to 169.9, with corner (0, 0) of slot 0 at -30.0.
                r.corners.TxCornerLoss1(t, row, c) = static_cast<float>(((row * 7 + c * 3 + t) % 2000 - 300) / 10.0);
                r.corners.TxCornerLoss2(t, row, c) = static_cast<float>(((row + c * 11 + t) % 900) / 10.0);
            }
    return r;
}

// What a decoder gives back for a record it did not write: the stored texts, the header length,
// and the east-edge corner of every row, which the file does not hold.
ProjectRecord AsDecoded(ProjectRecord r) {
    ProjectHeader& h = r.header;
    h.HeaderLength = 892 + 357 * h.stations.size();
    h.stationLonTexts.clear();
    h.stationLatTexts.clear();
    for (const StationRecord& s : h.stations) {
        // The decoder keeps the coordinate text beside the number, while SampleRecord leaves these
        // lists empty. Without filling them here the headers would compare unequal.
        h.stationLonTexts.push_back(ProjectCoordinateText(s.TxLon));
        h.stationLatTexts.push_back(ProjectCoordinateText(s.TxLat));
    }
    h.map.MapCentreLonText = ProjectCoordinateText(h.map.MapCentreLon);
    h.map.MapCentreLatText = ProjectCoordinateText(h.map.MapCentreLat);
    for (int t = 0; t < r.corners.Slots(); ++t)
        for (int row = 0; row <= 200; ++row) {
            // A stored row ends at column 199, so the decoder fills column 200 with a cleared flag
            // and this fixed loss. SampleRecord put real values there, which must be replaced
            // before comparing.
            r.corners.TxCornerValid(t, row, 200) = 0;
            r.corners.TxCornerLoss1(t, row, 200) = 209537.6f;
            r.corners.TxCornerLoss2(t, row, 200) = 209537.6f;
        }
    return r;
}

TEST(ProjectFileLayout, OneTransmitterProjectHasTheCurrentLayout) {
    ProjectRecord r = SampleRecord(1);
    r.header.stations[0].TxPatternText = "PATTERN";
    const std::string file = EncodeProject(r);
    const std::size_t L = 7;
    // The terms are the fixed header, one station, one grid, the "ANTPAT" tag, a 3-byte text
    // length and the text itself.
    ASSERT_EQ(file.size(), 892 + 357 + 281400 + 6 + 3 + L);
    EXPECT_EQ(file.substr(0, 10), "NEB5-04015");
    EXPECT_EQ(file.substr(262, 32), "ITU-R1812-6|50|50|2@311111      ");
    // A zero byte here means one transmitter, since the field is the last index.
    EXPECT_EQ(file.substr(302, 1), std::string(1, '\0'));                     // TxLast
    EXPECT_EQ(file.substr(303, 12), "MONTE 0 SANT");                           // station record
    EXPECT_EQ(file.substr(303 + 51, 10), "S45000.5  ");                        // longitude text
    // The gain starts after 338 bytes of the station record. Signed codes are shifted by 10000, so
    // 2.1 becomes 21 tenths plus 10000.
    EXPECT_EQ(file.substr(303 + 338, 3), PutNebN(2.1f, 3, 1, 1));              // gain: code 10021
    EXPECT_EQ(file.substr(303 + 357, 10), "200000    ");                       // map window
    // 343 is 303 plus the 40-byte map window. The 60 bytes skipped are the project name and the
    // municipality, 30 each.
    EXPECT_EQ(file.substr(343 + 357 + 60, 10), "DAB VHF   ");                  // service
    // Grid rows at 1249: corner (0, 0) is not computed ((0 + 0 + 0) % 3 == 0), corner (0, 1) is.
    EXPECT_EQ(file.substr(1249, 7), PutNebB(false) + PutNebN(-30.0f, 3, 1, 1) + PutNebN(0.0f, 3, 1, 1));
    EXPECT_EQ(file[1249 + 7], '\x01');
    EXPECT_EQ(file.substr(1249 + 281400, 6), "ANTPAT");
    EXPECT_EQ(file.substr(1249 + 281400 + 6), PutNebN(7, 3, 0, 0) + "PATTERN");
}

TEST(ProjectFileLayout, TextsAreCutAndTheModelNameTakesElevenCharacters) {
    ProjectRecord r = SampleRecord(1);
    r.header.PrjNotes = std::string(400, 'n');
    r.header.PrjName = std::string(35, 'p');
    r.header.propagation = {"NEB Curves VKQ", 0, 0, 2, 1.5f};
    r.header.cofdm.CofdmModulation = 2;
    const std::string file = EncodeProject(r);
    // The name is cut to its first 11 characters, the last of them a blank, and zero percentages
    // are written as two digits. Decoding trims that blank, hence "NEB Curves" below.
    EXPECT_EQ(file.substr(262, 32), "NEB Curves |00|00|2@211111      ");
    const ProjectHeader h = DecodeProjectHeader(file);
    EXPECT_EQ(h.PrjNotes, std::string(399, 'n'));
    EXPECT_EQ(h.PrjName, std::string(30, 'p'));
    EXPECT_EQ(h.propagation.PropModelName, "NEB Curves");  // the opener maps it back
    EXPECT_EQ(h.propagation.PropRxHeight, 1.5f);
}

TEST(ProjectFileRoundTrip, TwentyTransmittersComeBackAsWritten) {
    const ProjectRecord r = SampleRecord(20);
    const std::string file = EncodeProject(r);
    EXPECT_EQ(file.size(), 892 + 20 * (357 + kRowsPerSlot) + 6 + [&] {
                  std::size_t n = 0;
                  // Each text costs its length field plus its size in code page 1252. The UTF-8
                  // size would count one byte too many per station because of the accented letter.
                  for (const StationRecord& s : r.header.stations) n += 3 + Utf8ToCp1252(s.TxPatternText).size();
                  return n;
              }());
    const ProjectRecord back = DecodeProject(file);
    const ProjectRecord expected = AsDecoded(r);
    ASSERT_EQ(back.header.stations.size(), 20u);
    const StationRecord& s7 = back.header.stations[7];
    EXPECT_EQ(s7.TxFreqMHz, 181.928);
    EXPECT_EQ(s7.TxGain, 0.0);
    EXPECT_EQ(back.header.stations[3].TxGain, 1.2);
    EXPECT_EQ(back.header.stations[8].TxGain, -0.3);
    EXPECT_EQ(s7.TxMiscLoss, 1.3f);
    EXPECT_EQ(s7.TxBroadcaster, "Radio Città 7");
    EXPECT_EQ(s7.TxPatternText, "ANT 7 é\r\n0 0 0\r\n1");
    EXPECT_TRUE(back.header.PropStudyOnSea);
    EXPECT_TRUE(back.HasPatternBlock);
    // Last slot, last row and last stored column, so a wrong stride anywhere in the grid shows
    // here. The expected flag is 1, as (200 + 199 + 19) % 3 is 1.
    EXPECT_EQ(back.corners.TxCornerValid(19, 200, 199), expected.corners.TxCornerValid(19, 200, 199));
    EXPECT_EQ(back.corners.TxCornerValid(4, 10, 200), 0);
    EXPECT_EQ(back.corners.TxCornerLoss1(4, 10, 200), 209537.6f);
    EXPECT_EQ(back.header, expected.header);
    EXPECT_TRUE(back.corners == expected.corners);
    EXPECT_TRUE(back == expected);
    // Encoding the decoded record must give the same bytes, so neither the filled-in east column
    // nor the kept coordinate texts may alter the output.
    EXPECT_EQ(EncodeProject(back), file);
}

TEST(ProjectFileRoundTrip, PatternBlockVariants) {
    ProjectRecord r = SampleRecord(3);
    r.header.stations[0].TxPatternText = "";
    r.header.stations[1].TxPatternText = kPatternNotLoaded;
    std::string file = EncodeProject(r);
    const std::size_t block = 892 + 3 * (357 + kRowsPerSlot);
    // An empty text still takes its 3-byte length, so the next station's entry starts at block +
    // 9: six for the tag, three for the zero length.
    EXPECT_EQ(file.substr(block, 9), "ANTPAT" + PutNebN(0, 3, 0, 0));
    EXPECT_EQ(file.substr(block + 9, 12), PutNebN(9, 3, 0, 0) + "NOPATLOAD");
    ProjectRecord back = DecodeProject(file);
    EXPECT_EQ(back.header.stations[0].TxPatternText, "");
    EXPECT_EQ(back.header.stations[1].TxPatternText, kPatternNotLoaded);
    EXPECT_EQ(back.header.stations[2].TxPatternText, r.header.stations[2].TxPatternText);

    // An older version's file (same layout as the current one from "NEB5-04002" on) may hold the
    // bytes of a longer file its writer wrote over, and may have no block, or something else after
    // the grid rows: every slot is then "NOPATLOAD". The current version's writer leaves neither:
    // there the file is cut or damaged.
    std::string older = file;
    // The replacement has the same 10 characters, so the offsets, including block, stay valid.
    older.replace(0, 10, "NEB5-04014");
    const std::string trailing = "trailing bytes of an older, longer file";
    back = DecodeProject(older + trailing);
    EXPECT_EQ(back.header.stations[2].TxPatternText, r.header.stations[2].TxPatternText);
    EXPECT_EQ(KindOf([&] { DecodeProject(file + trailing); }), ProjectErrorKind::StationValue);
    for (const std::string& tail : {std::string(), std::string("ANT"), std::string("XNTPAT and more")}) {
        SCOPED_TRACE(tail);
        back = DecodeProject(older.substr(0, block) + tail);
        EXPECT_FALSE(back.HasPatternBlock);
        for (const StationRecord& s : back.header.stations) EXPECT_EQ(s.TxPatternText, kPatternNotLoaded);
        // With the current marker, fewer than six bytes cannot hold the tag and count as a cut
        // file. Six or more bytes with a different tag count as a bad value.
        EXPECT_EQ(KindOf([&] { DecodeProject(file.substr(0, block) + tail); }),
                  tail.size() < 6 ? ProjectErrorKind::PastEndOfFile : ProjectErrorKind::StationValue);
    }
}

TEST(ProjectFileFailures, EncoderRefusesValuesThatDoNotFit) {
    ProjectRecord r = SampleRecord(2);
    // The power field has three unsigned bytes in tenths, so its top is 16777215 / 10 = 1677721.5.
    // This value is one tenth above that.
    r.header.stations[1].TxPowerW = 1677721.6;
    EXPECT_EQ(KindOf([&] { EncodeProject(r); }), ProjectErrorKind::InvalidArgument);
    r = SampleRecord(2);
    r.header.stations[0].TxRotation = 30000;  // N(2,0,1) stops at 22767
    EXPECT_EQ(KindOf([&] { EncodeProject(r); }), ProjectErrorKind::Overflow);
    r = SampleRecord(2);
    r.header.stations[1].TxPatternText = std::string(32768, 'x');
    EXPECT_EQ(KindOf([&] { EncodeProject(r); }), ProjectErrorKind::Overflow);
    // The longest text accepted. The same record is reused, so the Overflow above came from the
    // one extra character.
    r.header.stations[1].TxPatternText = std::string(32767, 'x');
    EXPECT_NO_THROW(EncodeProject(r));
    r = SampleRecord(2);
    r.header.TxLast = 2;  // three slots claimed, two given
    EXPECT_EQ(KindOf([&] { EncodeProject(r); }), ProjectErrorKind::SubscriptOutOfRange);
    r = SampleRecord(2);
    // The header still names two transmitters, but the grid has a slot for the first one alone.
    r.corners = ProjectCornerRows(1);
    EXPECT_EQ(KindOf([&] { EncodeProject(r); }), ProjectErrorKind::SubscriptOutOfRange);
}

TEST(ProjectFileFailures, DecoderRefusesDamagedFiles) {
    const std::string file = EncodeProject(SampleRecord(2));
    // Start of the pattern block. The cuts below fall in the marker (5), before the transmitter
    // count (300), in the second station (700), in the notes (1400), one byte short of the full
    // grid, and three bytes into the first pattern text.
    const std::size_t block = 892 + 2 * (357 + kRowsPerSlot);
    // Cut inside the header, the stations, the grid rows and a pattern text.
    for (std::size_t cut : {std::size_t{5}, std::size_t{300}, std::size_t{700}, std::size_t{1400},
                            block - 1, block + 12}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(KindOf([&] { DecodeProject(file.substr(0, cut)); }), ProjectErrorKind::PastEndOfFile);
    }
    EXPECT_EQ(KindOf([&] { DecodeProject(""); }), ProjectErrorKind::PastEndOfFile);
    // The header decoder needs no grid or pattern bytes, so a file cut right after the header is
    // enough for it.
    EXPECT_NO_THROW(DecodeProjectHeader(file.substr(0, 892 + 2 * 357)));

    std::string bad = file;
    bad[302] = 20;  // slot 20 is the editor's scratch slot
    EXPECT_EQ(KindOf([&] { DecodeProject(bad); }), ProjectErrorKind::SubscriptOutOfRange);
    bad = file;
    // The model line has one percentage where two are expected, so the missing piece is reported
    // as a bad subscript.
    bad.replace(262, 32, PutNebT("ITU-R1546-6|50@311111", 32));
    EXPECT_EQ(KindOf([&] { DecodeProject(bad); }), ProjectErrorKind::SubscriptOutOfRange);
    bad = file;
    // The first byte is the high one: the code becomes at least 0x8000, past the 32767 that a
    // 2-byte code may reach.
    bad[303 + 341] = '\x80';  // rotation, a 2-byte field
    EXPECT_EQ(KindOf([&] { DecodeProject(bad); }), ProjectErrorKind::Overflow);
    bad = file;
    // 40000 fits the 3-byte field, but the decoded threshold is a 16-bit signed value that stops
    // at 32767.
    bad.replace(10, 3, PutNebN(40000, 3, 1, 1));  // level-scale threshold beyond 16 bits
    EXPECT_EQ(KindOf([&] { DecodeProject(bad); }), ProjectErrorKind::Overflow);

    bad = file;
    // An asterisk as first byte marks the obsolete format, which has its own error kind rather
    // than that of a bad marker.
    bad[0] = '*';
    try {
        DecodeProject(bad);
        // Without this, a decoder that threw nothing would let the test pass.
        ADD_FAILURE() << "an old-format file was read";
    } catch (const ProjectCodecError& e) {
        EXPECT_EQ(e.kind(), ProjectErrorKind::ObsoleteFormat);
        EXPECT_STREQ(e.what(), "Project File is obsolete..!");
    }
}

TEST(ProjectFileModelLine, SplitsNamePercentagesClutterAndCofdmIndices) {
    struct Case {
        std::string line;
        std::string name;
        bool settings;
        int time, location, clutter;
        bool cofdm;
        std::int16_t modulation, pilot;
    };
    // A model line without separators must leave the defaults of a new record, not the 50/50 that
    // SampleRecord encoded.
    const PropagationSettings untouched;
    // The lines cover a missing clutter, which reads as 2, a missing "@" part, blanks around the
    // pieces and a bare model name. Indices are checked for being digits, not for their meaning,
    // so "999999" is accepted.
    const std::vector<Case> cases = {
        {"ITU-R1812-6|50|50|2@311111", "ITU-R1812-6", true, 50, 50, 2, true, 3, 1},
        {"ITU-R1546-6|10|50@321101", "ITU-R1546-6", true, 10, 50, 2, true, 3, 1},
        {"FreeSpace", "FreeSpace", false, untouched.PropTimePercent, untouched.PropLocationPercent,
         untouched.PropClutter, false, 0, 0},
        {" ITU-R1546-6 | 1 |99|4", "ITU-R1546-6", true, 1, 99, 4, false, 0, 0},
        {"NEB Curves |00|00|2@999999", "NEB Curves", true, 0, 0, 2, true, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string file = EncodeProject(SampleRecord(1));
        file.replace(262, 32, PutNebT(c.line, 32));
        const ProjectHeader h = DecodeProjectHeader(file);
        EXPECT_EQ(h.propagation.PropModelName, c.name);
        EXPECT_EQ(h.ModelLineHasSettings, c.settings);
        EXPECT_EQ(h.propagation.PropTimePercent, c.time);
        EXPECT_EQ(h.propagation.PropLocationPercent, c.location);
        EXPECT_EQ(h.propagation.PropClutter, c.clutter);
        EXPECT_EQ(h.ModelLineHasCofdm, c.cofdm);
        EXPECT_EQ(h.cofdm.CofdmModulation, c.modulation);
        EXPECT_EQ(h.cofdm.CofdmPilot, c.pilot);
        // The C/N ratio has its own numeric field outside the model line, so replacing the line
        // leaves it as encoded.
        EXPECT_EQ(h.cofdm.CofdmCN, 18.5f);
    }
    // A piece that is no whole number, lies outside its range, or an index that is no digit (one
    // missing too) is refused naming it; it is never read as its leading part or as 0.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"ITU-R1546-6|10|50@3211x1", "COFDM index 5 \"x\" is no digit"},
        {"ITU-R1546-6|10|50@32111", "COFDM index 6 \" \" is no digit"},
        {"ITU-R1546-6|1x|50|2", "Time percentage \"1x\" is no whole number"},
        {"ITU-R1546-6|51|50|2", "Time percentage out of range (0, or from 1 to 50 %)"},
        {"ITU-R1546-6|10|100|2", "Location percentage out of range (0, or from 1 to 99 %)"},
        {"ITU-R1546-6|10|50|6", "Clutter out of range (from 0 to 5)"},
        {"ITU-R1546-6|10||2", "Location percentage \"\" is no whole number"},
    };
    // The line is padded with blanks to 32 columns, so a list of five indices has a blank in sixth
    // place. That is why its message quotes " ".
    for (const auto& [line, message] : refused) {
        SCOPED_TRACE(line);
        std::string file = EncodeProject(SampleRecord(1));
        file.replace(262, 32, PutNebT(line, 32));
        try {
            DecodeProjectHeader(file);
            ADD_FAILURE() << "read";
        } catch (const ProjectCodecError& e) {
            EXPECT_EQ(e.kind(), ProjectErrorKind::StationValue);
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// ---- Older layouts, written by a writer of their own ----

struct OldFile {
    std::string marker;  // "" for a file without marker
    // Width of the model line in bytes: 20, 30 or 32 in the table of markers below.
    int modelWidth;
    bool newHeight;      // N(3,1,0) antenna height
    // Whether the town level has a byte of its own after the boundary level.
    bool townByte;
    // Stored enable/interference pairs, 15 or 20. Each pair takes two bytes.
    int pairs;
};

// One transmitter (power as stored, height 35 m), boundary level 3, town level 6, service "TV",
// transmitter pairs all (1, 0), study flags "Line of Sight" and "Fine".
std::string WriteOldFile(const OldFile& f, float storedPower, bool patternBlock) {
    // Appends the fields in file order, with a layout chosen by f alone, so the decoder is not
    // compared with its own rules. Without a marker nothing is written here and the level scale
    // starts at byte 0.
    std::string out = f.marker.empty() ? "" : PutNebT(f.marker, 10);
    for (int i = 1; i <= 42; ++i) out += PutNebN(static_cast<float>(i), 3, 1, 1) + PutNebN(static_cast<float>(i * 100), 3, 0, 0);
    out += PutNebT("ITU-R1546-6|10|50", f.modelWidth);
    // C/N, the best-server setting, the guard interval and the receiver height, 2 bytes each. The
    // setting is given as 2 because the decoder must turn that into 1.
    out += PutNebN(12.5f, 2, 1, 1) + PutNebN(2, 2, 1, 1) + PutNebN(64, 2, 1, 1) + PutNebN(1.5f, 2, 1, 1);
    out += PutNebN(0, 1, 0, 0);
    // The longitude is in seconds behind an "S", the latitude in the packed form of degrees,
    // minutes and seconds, so one station covers both notations.
    out += PutNebT("ETNA", 50) + PutNebB(true) + PutNebT("S54000", 10) + PutNebT("0373000", 10);
    out += PutNebN(1800.5f, 3, 1, 0) + PutNebN(120, 2, 0, 0) + PutNebT("RAI", 50);
    out += PutNebN(storedPower, 3, 1, 0) + PutNebN(487.25f, 3, 3, 0) + PutNebT("22", 6);
    out += PutNebT("PANEL", 95) + PutNebT(".5", 5) + PutNebT("antenne", 100);
    out += PutNebN(10.5f, 3, 1, 1) + PutNebN(-45, 2, 0, 1) + PutNebN(-1.5f, 3, 1, 1);
    // The older form is one byte shorter, which makes the station record 356 bytes and moves what
    // follows.
    out += f.newHeight ? PutNebN(35, 3, 1, 0) : PutNebN(35, 2, 0, 1);
    out += PutNebN(0, 3, 0, 1) + PutNebN(1, 1, 0, 0) + PutNebN(2, 1, 0, 0) + PutNebN(255, 3, 0, 0);
    out += PutNebT("500000", 10) + PutNebN(5, 1, 0, 0) + PutNebN(3, 1, 0, 0);
    if (f.townByte) out += PutNebN(6, 1, 0, 0);
    out += PutNebT("S54000", 10) + PutNebT("S135000", 10);
    for (int i = 0; i < 7; ++i) out += PutNebB(i == 6);
    out += PutNebT("OLD", 30) + PutNebT("Catania", 30) + PutNebT("TV", 10);
    out += PutNebT("01/01/2005", 15) + PutNebT("12:00:00", 15) + PutNebT("notes", 399);
    out += PutNebB(false);
    for (int i = 0; i < f.pairs; ++i) out += PutNebN(1, 1, 0, 0) + PutNebN(0, 1, 0, 0);
    for (int i = 0; i < 9; ++i) out += PutNebB(i == 3 || i == 8);
    out += std::string(kRowsPerSlot, '\0');
    // The block is 13 bytes long: tag 6, length 3, text 4. The header length check below subtracts
    // that number.
    if (patternBlock) out += "ANTPAT" + PutNebN(4, 3, 0, 0) + "TEXT";
    return out;
}

TEST(ProjectFileOlderMarkers, EachMarkerReadsWithItsLayout) {
    // Markers are chosen on both sides of layout changes: NEB5-01999 still has a 20-column model
    // line and NEB5-02000 has 30, while NEB5-04001 has 30 and NEB5-04002 has 32.
    const std::vector<OldFile> files = {
        {"", 20, false, false, 15},
        {"NEBM-00001", 20, false, false, 15},
        {"NEBM-00002", 20, false, true, 15},
        {"NEBM-00003", 20, false, true, 15},
        {"NEBW-02004", 20, false, true, 15},
        {"NEBW-02005", 20, true, true, 15},
        {"NEB5-00999", 20, true, true, 15},
        {"NEB5-01024", 20, true, true, 20},
        {"NEB5-01999", 20, true, true, 20},
        {"NEB5-02000", 30, true, true, 20},
        {"NEB5-04001", 30, true, true, 20},
        {"NEB5-04002", 32, true, true, 20},
    };
    for (const OldFile& f : files) {
        SCOPED_TRACE(f.marker);
        const std::string file = WriteOldFile(f, 10000.0f, true);
        const ProjectRecord r = DecodeProject(file);
        const ProjectHeader& h = r.header;
        // A file without a marker is treated as the oldest marked version and reports that marker.
        EXPECT_EQ(h.ProjectVersionMarker, f.marker.empty() ? "NEBM-00001" : f.marker);
        // What remains after the grid and the pattern block must be the header. For the file
        // without marker that is 1215 bytes, 34 fewer than the current 1249.
        EXPECT_EQ(h.HeaderLength, file.size() - kRowsPerSlot - 13);
        const StationRecord& s = h.stations.at(0);
        // This one marker stores the power in tenths of the unit the others use, so the same
        // stored 10000 reads as 1000 here.
        EXPECT_EQ(s.TxPowerW, f.marker == "NEBM-00003" ? 1000.0 : 10000.0);
        EXPECT_EQ(s.TxHeightAgl, 35.0f);
        EXPECT_EQ(s.TxFreqMHz, 487.25);
        EXPECT_EQ(s.TxLat, 37 * 3600 + 30 * 60);  // packed text
        EXPECT_EQ(s.TxColour, 255);
        EXPECT_EQ(s.TxPatternText, "TEXT");
        EXPECT_EQ(h.map.BoundaryDetailLevel, 3);
        const bool oldest = f.marker.empty() || f.marker == "NEBM-00001";
        // The two oldest layouts have no town byte, and the level is then taken from the boundary
        // level, 3.
        EXPECT_EQ(h.map.TownDensityLevel, f.townByte ? 6 : oldest ? 3 : h.map.TownDensityLevel);
        EXPECT_EQ(h.map.TownDensityLevelKept, !f.townByte && !oldest);
        EXPECT_EQ(h.map.MapScale, 500000);
        EXPECT_EQ(h.map.MapCentreLat, 135000);
        EXPECT_TRUE(h.map.MapDtmAuto);
        EXPECT_EQ(h.PrjService, "TV");
        EXPECT_EQ(h.study.ProjectTxMatrixPairs, f.pairs);
        EXPECT_EQ(h.study.txEnable[14], 1);
        // Pairs 15 to 19 are absent from a 15-pair file and must read as 0.
        EXPECT_EQ(h.study.txEnable[15], f.pairs == 20 ? 1 : 0);
        EXPECT_TRUE(h.study.vistaottica);
        EXPECT_TRUE(h.study.StResolutFine);
        EXPECT_FALSE(h.study.StResolutDraft);
        EXPECT_EQ(h.cofdm.CofdmRxToBestServer, 1);  // 2 is read as 1
        EXPECT_EQ(h.cofdm.CofdmGiTime, 64);
        EXPECT_EQ(h.propagation.PropClutter, 2);
        EXPECT_EQ(h.propagation.PropTimePercent, 10);

        const ProjectServicePeek peek = PeekProjectService(file);
        EXPECT_EQ(peek.service, "TV");
        EXPECT_EQ(peek.TxLast, std::optional<std::int16_t>(0));

        // For these older markers a missing pattern block is accepted, not an error.
        EXPECT_FALSE(DecodeProject(WriteOldFile(f, 10000.0f, false)).HasPatternBlock);
    }
    // A marker of none of the known forms would choose a layout by its damage: it is refused.
    for (const char* marker : {"NEBX-12345", "NEB5-0401x", "NEBW-2005 "}) {
        // These have an unknown prefix, a letter among the digits, and four digits with a blank.
        // The expected message quotes the marker without its trailing blank.
        SCOPED_TRACE(marker);
        try {
            DecodeProject(WriteOldFile({marker, 20, false, false, 20}, 10000.0f, true));
            ADD_FAILURE() << "read";
        } catch (const ProjectCodecError& e) {
            EXPECT_EQ(std::string(e.what()), "Version marker \"" + std::string(TrimBlanks(marker, " ")) + "\" is no project version");
        }
    }
}

TEST(ProjectFileOlderMarkers, LayoutRules) {
    const ProjectLayout current = ProjectLayoutForMarker("NEB5-04015");
    EXPECT_EQ(current.modelLineWidth, 32);
    EXPECT_EQ(current.stationRecordBytes, 357);
    EXPECT_EQ(current.txMatrixPairs, 20);
    EXPECT_TRUE(current.townLevelStored);
    EXPECT_FALSE(current.powerInTenths);
    EXPECT_TRUE(ProjectLayoutForMarker("NEBM-00003").powerInTenths);
    EXPECT_FALSE(ProjectLayoutForMarker("NEBM-00002").powerInTenths);
    EXPECT_TRUE(ProjectLayoutForMarker("NEBM-00001").townLevelFromBoundary);
    // The layout lookup itself does not throw on an unknown prefix. It is DecodeProject that
    // refuses such a marker, as tested above.
    EXPECT_FALSE(ProjectLayoutForMarker("NEBX-00001").townLevelFromBoundary);
}

TEST(ProjectFilePeek, ReadsOnlyTheService) {
    const std::string file = EncodeProject(SampleRecord(4));
    // The service is the 10 bytes from 403 + 357 * 4 on, so this cut ends exactly at its last
    // byte, and one byte less fails below.
    const ProjectServicePeek peek = PeekProjectService(file.substr(0, 413 + 357 * 4));  // header up to the service
    EXPECT_EQ(peek.service, "DAB VHF");
    EXPECT_EQ(peek.TxLast, std::optional<std::int16_t>(3));

    // For the obsolete format the peek returns a fixed service text and no transmitter index,
    // where DecodeProject throws.
    const ProjectServicePeek old = PeekProjectService("*old record format");
    EXPECT_EQ(old.service, "OLD");
    EXPECT_FALSE(old.TxLast.has_value());

    // The peek reports a short or empty file as a bad subscript, not as PastEndOfFile like the
    // full decoder.
    EXPECT_EQ(KindOf([&] { PeekProjectService(file.substr(0, 412 + 357 * 4)); }), ProjectErrorKind::SubscriptOutOfRange);
    EXPECT_EQ(KindOf([] { PeekProjectService(""); }), ProjectErrorKind::SubscriptOutOfRange);
    std::string bad = file;
    bad[302] = 25;
    EXPECT_EQ(KindOf([&] { PeekProjectService(bad); }), ProjectErrorKind::SubscriptOutOfRange);
}

TEST(ProjectFileCoordinates, OldLLVersionAndTheStoredText) {
    // Text behind a capital "S" is plain seconds, read up to the first character that is not part
    // of a number. Other text goes through the packed form, so "0092300" is 9 degrees 23 minutes.
    EXPECT_EQ(OldLLVersion("S123456.5"), 123456.5);
    EXPECT_EQ(OldLLVersion("S-45000"), -45000);
    EXPECT_EQ(OldLLVersion("S"), 0);
    EXPECT_EQ(OldLLVersion("  S12.5x"), 12.5);
    EXPECT_EQ(OldLLVersion("0092300"), 9 * 3600 + 23 * 60);
    EXPECT_EQ(OldLLVersion("s0092300"), ParsePackedCoord("s0092300"));
    EXPECT_EQ(OldLLVersion("garbage"), 0);

    // The text may have 10 characters including the "S", so the decimals kept depend on the size
    // of the number: two here, three for 12345.6789.
    EXPECT_EQ(ProjectCoordinateText(123456.789), "S123456.78");  // cut, not rounded
    EXPECT_EQ(ProjectCoordinateText(-45000.123456), "S-45000.12");
    EXPECT_EQ(ProjectCoordinateText(0.5), "S.5");
    EXPECT_EQ(ProjectCoordinateText(12345.6789), "S12345.678");
}

TEST(ProjectFileFromState, StudySettingsAndCornersTakeTheWindowRecords) {
    StudyColumns columns;
    // Cleared first so that the zero expected for slot 1 does not depend on the defaults.
    columns.txEnable = {};
    columns.txEnable[0] = columns.txEnable[19] = true;
    columns.txInterf[19] = true;
    StudyOptions options;
    options.stCover.value = false;
    options.stBestSvr.value = true;
    // There is no separate option for the fine resolution here: it is expected to come out true
    // because the draft one is false.
    options.StResolutDraft = false;
    options.stPopResolutDetailed = true;
    const ProjectStudySettings s = ProjectStudySettingsFrom(columns, options);
    EXPECT_EQ(s.txEnable[0], 1);
    EXPECT_EQ(s.txEnable[1], 0);
    EXPECT_EQ(s.txInterf[19], 1);
    EXPECT_TRUE(s.stBestSvr);
    EXPECT_FALSE(s.stCover);
    EXPECT_TRUE(s.StResolutFine);
    EXPECT_FALSE(s.StResolutDraft);
    EXPECT_TRUE(s.stPopResolutDetailed);

    TxCornerGrids grids;
    grids.TxCornerValid.At(1, 5, 7) = 1;   // row 5 from the south, column 7 from the west
    grids.TxCornerLoss1.At(1, 5, 7) = 12.5f;
    grids.TxCornerLoss2.At(1, 7, 5) = 3.5f;
    grids.TxCornerLoss1.At(1, 200, 200) = 7.25f;  // the last corner the file keeps
    grids.TxCornerLoss1.At(1, 200, 201) = 9.0f;   // beyond it, in the caches only
    grids.TxCornerLoss1.At(1, 201, 0) = 9.0f;
    // The second argument is the last index, so 1 gives two slots, and slot 0 is present though
    // nothing was stored in it.
    const ProjectCornerRows rows = ProjectCornerRowsFrom(grids, 1);
    EXPECT_EQ(rows.Slots(), 2);
    EXPECT_EQ(rows.TxCornerLoss1(1, 200, 200), 7.25f);
    EXPECT_EQ(rows.TxCornerLoss1(1, 200, 0), 0.0f);
    EXPECT_EQ(rows.TxCornerLoss1(0, 5, 7), 0.0f);  // a slot never computed reads 0
    EXPECT_EQ(rows.TxCornerValid(1, 5, 7), 1);
    // The flag was set at (5, 7) and the second loss at (7, 5), so a copy that swapped row and
    // column would fail here.
    EXPECT_EQ(rows.TxCornerValid(1, 7, 5), 0);
    EXPECT_EQ(rows.TxCornerLoss1(1, 5, 7), 12.5f);
    EXPECT_EQ(rows.TxCornerLoss2(1, 7, 5), 3.5f);
    EXPECT_THROW(static_cast<void>(rows.TxCornerValid(2, 0, 0)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(rows.TxCornerValid(0, 201, 0)), std::out_of_range);

    // Row r of the file is corner row r: the flag of (5, 7) sits in row 5's slot at column 7.
    ProjectRecord r = SampleRecord(2);
    r.corners = rows;
    const std::string file = EncodeProject(r);
    // Skips the header, the whole grid of slot 0 and five rows of slot 1: 1606 + 281400 + 7000 =
    // 290006. Column 7 then starts 49 bytes further on.
    const std::size_t row5 = 892 + 2 * 357 + kRowsPerSlot + 5 * 1400;
    EXPECT_EQ(file[row5 + 7 * 7], '\x01');
    EXPECT_EQ(file.substr(row5 + 7 * 7 + 1, 3), PutNebN(12.5f, 3, 1, 1));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
