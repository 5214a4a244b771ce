/*
 * Reads and writes a project as one run of fixed-width fields whose widths and presence depend on
 * a version marker at the start. Decoding picks a ProjectLayout from the marker, takes the fields
 * in file order through CheckedReader, then the corner grids and the pattern texts; encoding
 * writes the same order in the current layout. One set of rule functions gives the allowed range
 * of a field, used by the reader, by CheckProjectHeader and by the optional list of field places.
 * Failures leave as ProjectCodecError, usually with the station and the field named. The order of
 * reads and appends is the format itself, so a change on one side needs the same change on the
 * other and in the skip distances of PeekProjectService.
 */
#include "project/ProjectFile.h"

#include "core/Coordinates.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/Quantities.h"
#include "core/TextFile.h"
#include "startup/ChannelPlans.h"
#include "studies/CornerGrids.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace nebw {

namespace {

// These four byte counts serve PeekProjectService, which jumps over fields instead of reading
// them, so they must equal the sums of the widths read in ReadHeader. A level entry is a 3-byte
// value and a 3-byte colour, 6 in all.
constexpr int kLevelPairBytes = 6;
// Four numbers of 2 bytes each: C/N, antenna pointing, guard time and receiver height.
constexpr int kReceiverValuesBytes = 8;
// 10 bytes of scale text and one byte for each of the two levels. The town level is not counted,
// since only some layouts store it.
constexpr int kMapWindowLeadBytes = 12;     // scale text, zoom index, boundary level
// 2 * 10 for the centre texts, 7 for the flags and 2 * 30 for name and municipality give 87.
constexpr int kMapToServiceBytes = 87;      // centre texts, seven flags, name, municipality
constexpr int kModelNameLength = 11;
constexpr int kNotesLength = 399;

[[noreturn]] void Fail(ProjectErrorKind kind) { throw ProjectCodecError(kind); }
// Carries the kind StationValue for a refused value of the map, the model line or the marker as
// well, so the text, not the kind, tells where the value stands.
[[noreturn]] void Refuse(const std::string& text) { throw ProjectCodecError(ProjectErrorKind::StationValue, text); }

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- What each field may hold ----

ProjectFieldRule MakeRule(std::string name, double lowest, double highest, const char* unit, bool zeroAllowed = false) {
    // The range text comes from RangeText, so the numbers in an error message follow the limits of
    // the rule. Zero, where allowed, is put in front because it may lie outside lowest..highest.
    const QuantityRange shown{Quantity::Unbounded, "", unit, lowest, highest, ""};
    ProjectFieldRule rule{std::move(name), lowest, highest, RangeText(shown), zeroAllowed};
    if (zeroAllowed) rule.range = "0, or " + rule.range;
    return rule;
}

// A quantity's range, narrowed to what the field's encoding holds.
ProjectFieldRule QuantityRule(std::string name, Quantity q, double fieldLowest = -kInf, double fieldHighest = kInf,
                              bool zeroAllowed = false) {
    // The narrower limit wins on each side: with a quantity from -2000 and a field that stops at
    // -1000, the rule starts at -1000. The infinite defaults leave the quantity's own range as it
    // is.
    const QuantityRange& r = RangeOf(q);
    return MakeRule(std::move(name), std::max(r.lowest, fieldLowest), std::min(r.highest, fieldHighest), r.unit,
                    zeroAllowed);
}

ProjectFieldRule CodeRule(std::string name, int lowest, int highest) {
    return MakeRule(std::move(name), lowest, highest, "");
}

// The limits are in seconds, as the values are held, while the range text speaks of degrees, so
// the text is written by hand instead of being built by MakeRule. The two escaped bytes are the
// degree sign in UTF-8.
ProjectFieldRule CoordinateRule(int latitude) {
    ProjectFieldRule rule;
    rule.name = latitude ? "Latitude" : "Longitude";
    const QuantityRange& r = RangeOf(latitude ? Quantity::Latitude : Quantity::Longitude);
    rule.lowest = r.lowest;
    rule.highest = r.highest;
    rule.range = latitude ? "S 90\xC2\xB0 to N 90\xC2\xB0" : "W 180\xC2\xB0 to E 180\xC2\xB0";
    return rule;
}

// The level-scale thresholds are 16-bit numbers held in N(3,1,1), which stops at -1000.
ProjectFieldRule LevelRule(int i) {
    // The reader also holds the unrounded number to this rule, and CheckProjectHeader holds the
    // rounded one to it again.
    return QuantityRule("Level scale " + std::to_string(i), Quantity::ScaleThreshold, -1000);
}
ProjectFieldRule TimeRule() { return QuantityRule("Time percentage", Quantity::TimePercent, -kInf, kInf, true); }
ProjectFieldRule LocationRule() {
    return QuantityRule("Location percentage", Quantity::LocationPercent, -kInf, kInf, true);
}
// The option window's clutter list (1..5); 0 leaves its choice alone. One digit in the line.
ProjectFieldRule ClutterRule() { return CodeRule("Clutter", 0, 5); }
// One digit each in the model line: list positions 1..9, 0 none chosen.
ProjectFieldRule CofdmIndexRule(int i) { return CodeRule("COFDM index " + std::to_string(i), 0, 9); }
ProjectFieldRule CnRule() { return QuantityRule("C/N", Quantity::CofdmCn); }
// A check box's value: 0, 1, or 2 (greyed), which reads as 1.
ProjectFieldRule PointingRule() { return CodeRule("RX antenna pointing", 0, 2); }
ProjectFieldRule GuardRule() { return QuantityRule("GI time", Quantity::GuardInterval); }
ProjectFieldRule RxHeightRule() { return QuantityRule("RX antenna height", Quantity::RxAntennaHeight); }

// Station fields, named by the station editor's captions.
ProjectFieldRule ElevationRule() { return QuantityRule("Elevation", Quantity::GroundElevation, 0); }
ProjectFieldRule RadiusRule() { return QuantityRule("Study Radius", Quantity::StudyRadius); }
ProjectFieldRule PowerRule() { return QuantityRule("TX Power", Quantity::TxPower); }
ProjectFieldRule FrequencyRule(std::string_view service) {
    return QuantityRule("Frequency", FrequencyQuantityOf(service));
}
// The limits are those of the frequency: what is held to this rule is the frequency a channel
// stands for, and only the name in the message changes.
ProjectFieldRule ChannelRule(std::string_view service) {
    ProjectFieldRule rule = FrequencyRule(service);
    rule.name = "Channel";
    return rule;
}
ProjectFieldRule LossRule() { return QuantityRule("MiscLoss", Quantity::Loss); }
ProjectFieldRule GainRule() { return QuantityRule("Gain", Quantity::AntennaGain); }
ProjectFieldRule RotationRule() { return QuantityRule("Rotation", Quantity::Rotation); }
ProjectFieldRule TiltRule() { return QuantityRule("Tilt", Quantity::Tilt); }
ProjectFieldRule HeightRule() { return QuantityRule("Height", Quantity::AntennaHeight); }
ProjectFieldRule DelayRule() { return QuantityRule("Local Delay", Quantity::LocalDelay); }
ProjectFieldRule PolarisationRule() { return CodeRule("Polarisation", 0, 2); }  // vertical, horizontal, dual
ProjectFieldRule OffsetRule() { return CodeRule("Offset class", 0, 2); }        // none, non precision, precision
ProjectFieldRule ColourRule() { return CodeRule("Colour", 0, 0xFFFFFF); }       // every 24-bit code is a colour

// Map window. The scale denominator is the map's width in metres as the zoom box shows it in km.
ProjectFieldRule ScaleRule() {
    const QuantityRange& width = RangeOf(Quantity::MapWidth);
    return MakeRule("Map scale", width.lowest * 1000, width.highest * 1000, "");
}
ProjectFieldRule ZoomRule() { return CodeRule("Zoom index", 0, 10); }
ProjectFieldRule BoundaryRule() { return CodeRule("Boundary level", 0, 7); }
ProjectFieldRule TownRule() { return CodeRule("Town label level", 0, 7); }

// `column` counts from 0 and the name from 1, so column 0 is reported as "TX matrix 1".
ProjectFieldRule MatrixRule(int column, bool interferer) {
    return CodeRule("TX matrix " + std::to_string(column + 1) + (interferer ? " interferer" : " enable"), 0, 1);
}
ProjectFieldRule PatternLengthRule() { return CodeRule("Pattern length", 0, kProjectMaxPatternLength); }
ProjectFieldRule CornerLossRule(int row, int column, int term) {
    return QuantityRule("Corner (row " + std::to_string(row) + ", column " + std::to_string(column) + ") loss " +
                            std::to_string(term),
                        Quantity::PathLossTerm);
}

// `t` is the index from 0 and the message counts from 1: slot 1 with the site PEAK gives "TX n. 2
// [PEAK]: ". The text ends in a blank because the name of the field is put straight behind it.
std::string StationWho(std::size_t t, const std::string& site) {
    return "TX n. " + std::to_string(t + 1) + " [" + site + "]: ";
}

// Returns quietly or throws, so the code after a call can count on the value being in range.
void Check(const std::string& who, const ProjectFieldRule& rule, double value) {
    if (!rule.Holds(value)) Refuse(who + rule.name + " out of range (" + rule.range + ")");
}

// A coordinate text read only when it is one, then held to the globe.
double CheckedCoordinate(const std::string& who, const std::string& text, const ProjectFieldRule& rule) {
    // The form is tested before the range, so a text that cannot be read gets its own message and
    // is never compared as a number.
    const std::optional<double> seconds = ReadProjectCoordText(text);
    if (!seconds) Refuse(who + rule.name + " \"" + text + "\" is no coordinate");
    Check(who, rule, *seconds);
    return *seconds;
}

// A number written as text: one decimal number, or blank where the format reads a blank as `blank`.
double CheckedNumberText(const std::string& who, const std::string& name, const std::string& text,
                         std::optional<double> blank) {
    // Only a caller that passes `blank` has blanks accepted: the station loss passes 0.0, the map
    // scale passes nothing, and there a blank text goes on to ReadDecimalNumber like any other.
    const std::string_view trimmed = TrimBlanks(text, " ");
    if (trimmed.empty() && blank) return *blank;
    double value = 0;
    if (ReadDecimalNumber(trimmed, value) != NumberTextKind::Number) Refuse(who + name + " \"" + text + "\" is no number");
    return value;
}

std::int16_t ToInt16(float v, const std::string& named) {
    std::int16_t out = 0;
    if (!RoundToInt16(v, out)) throw ProjectCodecError(ProjectErrorKind::Overflow, named + ": Overflow");
    return out;
}

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4, and tests the limits on the rounded double
// before the cast, which would be undefined outside them. The negated test also catches NaN, for
// which both comparisons are false.
std::int32_t ToInt32(double v, const std::string& named) {
    const double r = RoundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw ProjectCodecError(ProjectErrorKind::Overflow, named + ": Overflow");
    return static_cast<std::int32_t>(r);
}

// Reads the fields of a file in order, naming each in the errors of its reading and, when asked,
// noting where it stands and what it is held to.
class CheckedReader {
public:
    // `places` may be null, which turns the noting off; otherwise it must outlive the reader. The
    // list grows in reading order, and ReadHeader relies on that order to find a station's
    // frequency and channel again.
    CheckedReader(ProjectFieldReader& rd, std::vector<ProjectFieldPlace>* places) : rd_(rd), places_(places) {}

    // This text goes in front of each name the reader uses, in errors and in places. Whoever sets
    // it must clear it after the station, or later fields would be reported under that station.
    std::string who;  // "TX n. 2 [PEAK 1]: " while a station's fields are read

    ProjectFieldReader& Raw() { return rd_; }
    bool Tracing() const { return places_ != nullptr; }
    std::vector<ProjectFieldPlace>* Places() { return places_; }

    // A reading's codec error, with the field named.
    template <class F>
    auto Named(const std::string& name, F read) {
        try {
            return read();
        } catch (const ProjectCodecError& e) {
            throw ProjectCodecError(e.kind(), who + name + ": " + e.what());
        }
    }

    // The place is noted before the read, while the cursor still stands on the first byte of the
    // field. NDC is the number of decimals and NG is 1 for a signed code, so 3, 1, 1 is a signed
    // number in tenths on three bytes. The value is not held to the rule here: Whole16, Whole32 or
    // a later check does that.
    float Number(const ProjectFieldRule& rule, int nby, int NDC, int NG) {
        ProjectFieldPlace* at = Note(rule.name, nby, ProjectFieldKind::Number);
        if (at) {
            at->bytes = nby;
            at->decimals = NDC;
            at->isSigned = NG == 1;
            at->rule = rule;
        }
        return Named(rule.name, [&] { return rd_.GetnebN(nby, NDC, NG); });
    }
    std::string Text(const std::string& name, int n, ProjectFieldKind kind = ProjectFieldKind::Text,
                     const ProjectFieldRule* rule = nullptr) {
        ProjectFieldPlace* at = Note(name, n, kind);
        if (at && rule) at->rule = *rule;
        return Named(name, [&] { return rd_.getnebT(n); });
    }
    bool Flag(const std::string& name) {
        Note(name, 1, ProjectFieldKind::Flag);
        // The byte is taken raw, so that a value such as 32, a blank in a shifted file, is refused
        // instead of passing as true.
        const auto byte = static_cast<unsigned char>(Named(name, [&] { return rd_.GetBytes(1); })[0]);
        if (byte > 1) Refuse(who + name + " byte " + std::to_string(byte) + " is no flag (0 or 1)");
        return byte == 1;
    }
    // A number held as a whole one, its value as stored held to the rule (-0.1 is no check value 0).
    std::int16_t Whole16(const ProjectFieldRule& rule, int nby, int NDC, int NG) {
        // The rounding comes first, so a number too large for 16 bits reports an overflow and not
        // a range error. The check then uses the unrounded value: -0.1 would round to 0 and pass a
        // rule of 0..2, but as stored it is refused.
        const float raw = Number(rule, nby, NDC, NG);
        const std::int16_t whole = ToInt16(raw, who + rule.name);
        Check(who, rule, raw);
        return whole;
    }
    std::int32_t Whole32(const ProjectFieldRule& rule, int nby, int NDC, int NG) {
        const float raw = Number(rule, nby, NDC, NG);
        const std::int32_t whole = ToInt32(raw, who + rule.name);
        Check(who, rule, raw);
        return whole;
    }
    // A place already read, noted again (the pieces of the model line).
    ProjectFieldPlace* Note(const std::string& name, int width, ProjectFieldKind kind, std::size_t offset) {
        // Null when nothing is noted, so callers must test the result. The pointer leads into the
        // vector and is good only until the next Note, which may move the elements.
        if (!places_) return nullptr;
        ProjectFieldPlace place;
        place.name = who + name;
        place.offset = offset;
        place.width = width;
        place.kind = kind;
        places_->push_back(std::move(place));
        return &places_->back();
    }

private:
    ProjectFieldPlace* Note(const std::string& name, int width, ProjectFieldKind kind) {
        return Note(name, width, kind, static_cast<std::size_t>(rd_.PrjReadCursor));
    }

    ProjectFieldReader& rd_;
    std::vector<ProjectFieldPlace>* places_;
};

// Bytes already in the file's character set, cut or blank-padded to n.
void AppendRawText(std::string& out, std::string_view bytes, std::size_t n) {
    // For text already in the file's character set, where one byte is one character. Text still in
    // UTF-8 must be converted before it comes here, or the cut could fall inside a character.
    out.append(bytes.substr(0, n));
    if (bytes.size() < n) out.append(n - bytes.size(), ' ');
}

std::string Upto(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

// The short decimal form of a number cut to `width` characters. A form with an exponent (a
// magnitude below 1e-4) loses digits before it is cut, so that the exponent stays.
std::string FittedNumberText(double value, std::size_t width, int significant15or7 = 15) {
    std::string text = NumberText(value, significant15or7);
    if (text.size() <= width || text.find('E') == std::string::npos) return Upto(text, width);
    for (int significant = significant15or7 - 1; significant >= 1; --significant) {
        text = NumberText(value, significant);
        if (text.size() <= width) return text;
    }
    // Reached when even one significant digit with its exponent is wider than the field.
    return Upto(text, width);
}

// ---- Model line ----

std::string ModelLineBytes(const PropagationSettings& p, const CofdmParameterSet& c) {
    // The conversion comes before the cut, so that the 11 counts characters as they are stored and
    // not UTF-8 bytes.
    std::string line(Upto(TrimBlanks(Utf8ToCp1252(p.PropModelName), " "), kModelNameLength));
    line += "|" + FormatNumber(p.PropTimePercent, "00");
    line += "|" + FormatNumber(p.PropLocationPercent, "00");
    line += "|" + FormatNumber(p.PropClutter, "0");
    line += "@";
    for (int index : {c.CofdmModulation, c.CofdmFec, c.CofdmGuard, c.CofdmBandwidth, c.CofdmFftSize, c.CofdmPilot})
        line += std::to_string(std::abs(index));
    return line;
}

// A whole number of the model line, blanks around it allowed.
int WholePiece(const std::string& who, const ProjectFieldRule& rule, std::string_view text) {
    double value = 0;
    // The second test refuses a fraction that the parser may let through, and the conversion at
    // the end refuses a whole number beyond 16 bits.
    if (!ParseWholeNumber(TrimBlanks(text, " "), value) || value != std::floor(value))
        Refuse(who + rule.name + " \"" + std::string(TrimBlanks(text, " ")) + "\" is no whole number");
    return ToInt16(static_cast<float>(value), who + rule.name);
}

// `field` is the line's bytes as they stand in the file, `line` the same trimmed.
void SplitModelLine(CheckedReader& rd, std::string_view field, const std::string& line, std::size_t offset, int width,
                    ProjectHeader& h) {
    // Pieces 1 to 3 are time, location and clutter, and 4 to 9 the six indices. They all share the
    // offset and width of the whole line, because a piece has no fixed position of its own, and
    // only the piece number tells them apart.
    const auto notePiece = [&](int piece, const ProjectFieldRule& rule) {
        if (ProjectFieldPlace* at = rd.Note(rule.name, width, ProjectFieldKind::ModelPiece, offset)) {
            at->piece = piece;
            at->rule = rule;
        }
    };
    std::string modelPart = line;
    const std::size_t at = line.find('@');
    h.ModelLineHasCofdm = at != std::string::npos;
    if (h.ModelLineHasCofdm) {
        // An index cut off by the field's width (the narrower lines of older versions) reads 0;
        // one inside it must be a digit.
        const std::size_t fieldAt = field.find('@');
        // The indices are looked up in the untrimmed field, which tells a blank inside the field,
        // an error, from a position beyond its end, which reads 0. In a 20-byte line with "@" at
        // position 16, only positions 17 to 19 are left: three indices are read and the last three
        // stay 0.
        std::int16_t digits[6] = {};
        for (int i = 0; i < 6; ++i) {
            const ProjectFieldRule rule = CofdmIndexRule(i + 1);
            notePiece(4 + i, rule);
            const std::size_t pos = fieldAt + 1 + static_cast<std::size_t>(i);
            if (pos >= field.size()) continue;
            const char ch = field[pos];
            if (ch < '0' || ch > '9') Refuse(rule.name + " \"" + Cp1252ToUtf8(std::string_view(&ch, 1)) + "\" is no digit");
            digits[i] = static_cast<std::int16_t>(ch - '0');
        }
        CofdmParameterSet& c = h.cofdm;
        c.CofdmModulation = digits[0];
        c.CofdmFec = digits[1];
        c.CofdmGuard = digits[2];
        c.CofdmBandwidth = digits[3];
        c.CofdmFftSize = digits[4];
        c.CofdmPilot = digits[5];
        modelPart = line.substr(0, at);
    }
    modelPart = std::string(TrimBlanks(modelPart, " "));
    PropagationSettings& p = h.propagation;
    h.ModelLineHasSettings = modelPart.find('|') != std::string::npos;
    // Without a bar the whole text is the name, and the three settings keep the values a fresh
    // header has.
    if (!h.ModelLineHasSettings) {
        p.PropModelName = modelPart;
        return;
    }
    const std::vector<std::string> pieces = SplitText(modelPart, '|');
    // Name, time and location are required once there is a bar.
    if (pieces.size() < 3) throw ProjectCodecError(ProjectErrorKind::SubscriptOutOfRange, "Model line: Subscript out of range");
    p.PropModelName = std::string(TrimBlanks(pieces[0], " "));
    notePiece(1, TimeRule());
    p.PropTimePercent = WholePiece("", TimeRule(), pieces[1]);
    notePiece(2, LocationRule());
    p.PropLocationPercent = WholePiece("", LocationRule(), pieces[2]);
    notePiece(3, ClutterRule());
    // The fourth piece may be missing, and then clutter is 2. Its place is noted all the same.
    p.PropClutter = pieces.size() > 3 ? WholePiece("", ClutterRule(), pieces[3]) : 2;
}

// ---- Station records ----

void AppendStation(std::string& out, const StationRecord& s) {
    AppendNebT(out, s.TxSiteName, 50);
    out += PutNebB(s.TxStereo);
    AppendNebT(out, ProjectCoordinateText(s.TxLon), 10);
    AppendNebT(out, ProjectCoordinateText(s.TxLat), 10);
    AppendNebN(out, s.TxGroundElev, 3, 1, 0);
    AppendNebN(out, static_cast<float>(s.TxRadiusKm), 2, 0, 0);
    AppendNebT(out, s.TxBroadcaster, 50);
    AppendNebN(out, static_cast<float>(s.TxPowerW), 3, 1, 0);
    AppendNebN(out, static_cast<float>(s.TxFreqMHz), 3, 3, 0);
    AppendNebT(out, s.TxChannel, 6);
    AppendNebT(out, s.TxAntennaName, 95);
    // The loss is stored as text, not as a coded number. It is held in single precision, hence at
    // most 7 significant digits before the fit to 5 characters.
    AppendNebT(out, FittedNumberText(s.TxMiscLoss, 5, 7), 5);
    AppendNebT(out, s.TxAntennaDir, 100);
    AppendNebN(out, static_cast<float>(s.TxGain), 3, 1, 1);
    AppendNebN(out, s.TxRotation, 2, 0, 1);
    AppendNebN(out, static_cast<float>(s.TxTilt), 3, 1, 1);
    AppendNebN(out, s.TxHeightAgl, 3, 1, 0);
    AppendNebN(out, s.TxDelayUs, 3, 0, 1);
    AppendNebN(out, s.TxPolarization, 1, 0, 0);
    AppendNebN(out, s.TxOffsetClass, 1, 0, 0);
    AppendNebN(out, static_cast<float>(s.TxColour), 3, 0, 0);
}

// Round half to even at three decimals, after the nudge that brings a single-precision frequency
// such as 98.09999847 back to 98.1.
double StoredFrequency(float v) { return RoundHalfEven((static_cast<double>(v) + 0.000000001) * 1000) / 1000; }

// Reads one station at the cursor. The three texts are handed back beside the record so that the
// header can keep them as they stood in the file: CheckProjectHeader tests them again, and the
// coordinate texts count in the comparison of two headers.
StationRecord ReadStation(CheckedReader& rd, std::size_t slot, const ProjectLayout& layout, std::string& lonText,
                          std::string& latText, std::string& lossText) {
    StationRecord s;
    s.TxStationName.clear();
    // The site name is itself the first field, so an error while reading it can give only the
    // number of the station. Once it is read, the prefix is set again with the name.
    rd.who = StationWho(slot, "");
    s.TxSiteName = rd.Text("Site name", 50);
    rd.who = StationWho(slot, s.TxSiteName);
    // The place of the site name was noted under the nameless prefix, so it is renamed to match
    // the other places of the station.
    if (rd.Tracing()) rd.Places()->back().name = rd.who + "Site name";
    s.TxStereo = rd.Flag("Stereo");
    const ProjectFieldRule lonRule = CoordinateRule(0), latRule = CoordinateRule(1);
    lonText = rd.Text("Longitude", 10, ProjectFieldKind::Coordinate, &lonRule);
    s.TxLon = CheckedCoordinate(rd.who, lonText, lonRule);
    latText = rd.Text("Latitude", 10, ProjectFieldKind::Coordinate, &latRule);
    s.TxLat = CheckedCoordinate(rd.who, latText, latRule);
    s.TxGroundElev = rd.Number(ElevationRule(), 3, 1, 0);
    s.TxRadiusKm = rd.Whole32(RadiusRule(), 2, 0, 0);
    s.TxBroadcaster = rd.Text("Broadcaster", 50);
    s.TxPowerW = static_cast<double>(rd.Number(PowerRule(), 3, 1, 0));
    // In this layout the number counts tenths: a stored 125 is a power of 12.5.
    if (layout.powerInTenths) s.TxPowerW /= 10;
    // The service is read after the stations: ReadHeader gives the frequency and channel their rule.
    s.TxFreqMHz = StoredFrequency(rd.Number(FrequencyRule(""), 3, 3, 0));
    s.TxChannel = rd.Text("Channel", 6, ProjectFieldKind::Channel);
    s.TxAntennaName = rd.Text("Antenna name", 95);
    const ProjectFieldRule lossRule = LossRule();
    lossText = rd.Text(lossRule.name, 5, ProjectFieldKind::NumberText, &lossRule);
    // Tells the user of the list that a blank is valid here; the next step reads it as a loss of
    // 0.
    if (rd.Tracing()) rd.Places()->back().blankAllowed = true;
    s.TxMiscLoss = static_cast<float>(CheckedNumberText(rd.who, lossRule.name, lossText, 0.0));
    s.TxAntennaDir = rd.Text("Antenna folder", 100);
    // The code is a whole number of tenths: hold exactly that tenth, not its single-precision image.
    s.TxGain = RoundHalfEven(static_cast<double>(rd.Number(GainRule(), 3, 1, 1)) * 10) / 10;
    s.TxRotation = rd.Whole16(RotationRule(), 2, 0, 1);
    s.TxTilt = static_cast<double>(rd.Number(TiltRule(), 3, 1, 1));
    // Newer layouts hold tenths without a sign on three bytes, the others a signed whole number on
    // two. This one byte is the whole difference between station records of 357 and 356 bytes.
    s.TxHeightAgl = layout.antennaHeightTenths ? rd.Number(HeightRule(), 3, 1, 0) : rd.Number(HeightRule(), 2, 0, 1);
    s.TxDelayUs = rd.Number(DelayRule(), 3, 0, 1);
    s.TxPolarization = rd.Whole16(PolarisationRule(), 1, 0, 0);
    s.TxOffsetClass = rd.Whole16(OffsetRule(), 1, 0, 0);
    s.TxColour = rd.Whole32(ColourRule(), 3, 0, 0);
    // The texts stand behind all the grids, so a station carries this placeholder until Decode
    // reaches the pattern block, and keeps it if only the header is read or there is no block.
    s.TxPatternText = kPatternNotLoaded;
    rd.who.clear();
    return s;
}

// ---- Marker ----

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The markers readers know: "NEBM-00001" to "NEBM-00003", "NEBW-" or "NEB5-" and five digits.
bool KnownMarker(std::string_view marker) {
    if (marker == "NEBM-00001" || marker == "NEBM-00002" || marker == "NEBM-00003") return true;
    // The length test comes first and makes the step to the sixth character below valid.
    if (marker.size() != 10 || !(StartsWith(marker, "NEBW-") || StartsWith(marker, "NEB5-"))) return false;
    return std::all_of(marker.begin() + 5, marker.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Chooses the layout from the first bytes without moving a cursor; the caller still has to read or
// skip the marker when markerPresent is set. The tests run from the first byte to the full marker,
// so an empty or short input never reaches the comparison of ten characters.
ProjectLayout LayoutOfFile(std::string_view bytes) {
    if (bytes.empty()) Fail(ProjectErrorKind::PastEndOfFile);
    if (bytes[0] == '*') Fail(ProjectErrorKind::ObsoleteFormat);
    // A file that starts with another character has no marker at all: it is read in the oldest
    // layout, and its first field begins at byte 0.
    if (bytes[0] != kProjectOldestMarker[0]) {
        ProjectLayout layout = ProjectLayoutForMarker(kProjectOldestMarker);
        layout.markerPresent = false;
        return layout;
    }
    if (bytes.size() < 10) Fail(ProjectErrorKind::PastEndOfFile);
    // A marker of none of the known forms would choose a layout by its damage.
    const std::string_view marker = TrimBlanks(bytes.substr(0, 10), " ");
    if (!KnownMarker(marker)) Refuse("Version marker \"" + Cp1252ToUtf8(marker) + "\" is no project version");
    return ProjectLayoutForMarker(marker);
}

// ---- Grid rows ----

// Corners 0..n - 1 of a row: the east-edge corner n lies beyond the stored row.
int StoredColumns(int gridSize) { return std::min(gridSize + 1, kProjectGridRowBytes / kProjectCornerBytes); }

// A computed corner's loss term the file stores (a corner not computed carries none the opening
// takes, and the east-edge corner is not stored).
void CheckCornerLoss(const std::string& who, int row, int column, int term, float loss, const ProjectFieldRule& rule) {
    // `rule` is a shared one without a name, tested first because this runs twice for each
    // computed corner. The named rule, which builds several strings, is made only for a value that
    // fails.
    if (!rule.Holds(loss)) Check(who, CornerLossRule(row, column, term), loss);
}

// Appends the gridSize + 1 rows of one slot, from row 0 on, each exactly kProjectGridRowBytes
// wide. A corner is a flag byte and two signed 3-byte losses in tenths.
void AppendGridRows(std::string& out, const ProjectCornerRows& corners, int slot, const std::string& who) {
    const int n = corners.GridSize();
    const int stored = StoredColumns(n);
    const ProjectFieldRule loss = QuantityRule("", Quantity::PathLossTerm);
    // Every corner of a row is coded, the last too (its values must fit as the others'), and the
    // row then cut to its width.
    std::string row(static_cast<std::size_t>(n + 1) * kProjectCornerBytes, '\0');
    for (int r = 0; r <= n; ++r) {
        char* at = row.data();
        for (int c = 0; c <= n; ++c) {
            const bool valid = corners.TxCornerValid(slot, r, c) != 0;
            const float loss1 = corners.TxCornerLoss1(slot, r, c), loss2 = corners.TxCornerLoss2(slot, r, c);
            *at++ = valid ? '\x01' : '\x00';
            // Losses are coded for corners that are not valid too, so they must also be numbers
            // the code can hold. Only valid and stored corners are held to the quantity's range.
            at = WriteNebN(at, loss1, 3, 1, 1);
            at = WriteNebN(at, loss2, 3, 1, 1);
            if (valid && c < stored) {
                CheckCornerLoss(who, r, c, 1, loss1, loss);
                CheckCornerLoss(who, r, c, 2, loss2, loss);
            }
        }
        AppendRawText(out, row, kProjectGridRowBytes);
    }
}

void ReadGridRows(CheckedReader& rd, ProjectCornerRows& corners, int slot, const std::string& site) {
    const int n = corners.GridSize();
    const int stored = StoredColumns(n);
    const ProjectFieldRule loss = QuantityRule("", Quantity::PathLossTerm);
    // Kept apart from rd.who, since the messages below put it in front themselves. With rd.who set
    // as well, Named would print the station twice.
    const std::string who = StationWho(static_cast<std::size_t>(slot), site);
    for (int r = 0; r <= n; ++r) {
        // Places are noted for the first row only, which shows the structure of a corner without
        // listing the whole grid of each station. The offsets are worked out from the start of the
        // row because the row is read in one piece afterwards.
        if (rd.Tracing() && r == 0) {
            const auto first = static_cast<std::size_t>(rd.Raw().PrjReadCursor);
            rd.who = who;
            for (int c = 0; c < stored; ++c) {
                const std::size_t at = first + static_cast<std::size_t>(c * kProjectCornerBytes);
                rd.Note("Corner (row 0, column " + std::to_string(c) + ") flag", 1, ProjectFieldKind::Flag, at);
                for (int term = 1; term <= 2; ++term) {
                    // The two losses follow the flag byte, at 1 and 4 from the start of the
                    // corner: 1 + 3 * (term - 1). Tracing is on here, so Note returns a place and
                    // not null.
                    ProjectFieldPlace* place = rd.Note(CornerLossRule(0, c, term).name, 3, ProjectFieldKind::Number,
                                                       at + 1 + static_cast<std::size_t>(3 * (term - 1)));
                    place->bytes = 3;
                    place->decimals = 1;
                    place->isSigned = true;
                    place->rule = CornerLossRule(0, c, term);
                }
            }
            rd.who.clear();
        }
        const std::string_view row = rd.Named(who + "Grid row " + std::to_string(r),
                                              [&] { return rd.Raw().GetBytes(kProjectGridRowBytes); });
        for (int c = 0; c <= n; ++c) {
            const int at = c * kProjectCornerBytes;
            const bool valid = GetnebBS(row, at);
            const float loss1 = GetnebNS(row, 3, 1, 1, at + 1), loss2 = GetnebNS(row, 3, 1, 1, at + 4);
            // The raw flag byte is looked at only for stored corners: the last column may lie
            // beyond the end of the row, where indexing the view directly would be invalid.
            if (c < stored) {
                const auto flag = static_cast<unsigned char>(row[static_cast<std::size_t>(at)]);
                if (flag > 1)
                    Refuse(who + "Corner (row " + std::to_string(r) + ", column " + std::to_string(c) + ") flag byte " +
                           std::to_string(flag) + " is no flag (0 or 1)");
                // The range is asked only of computed corners; the losses of the others are taken
                // over as they stand.
                if (valid) {
                    CheckCornerLoss(who, r, c, 1, loss1, loss);
                    CheckCornerLoss(who, r, c, 2, loss2, loss);
                }
            }
            corners.TxCornerValid(slot, r, c) = valid ? 1 : 0;
            corners.TxCornerLoss1(slot, r, c) = loss1;
            corners.TxCornerLoss2(slot, r, c) = loss2;
        }
    }
}

// ---- Header ----

const char* const kLayerFlagNames[] = {"Town boundaries flag", "Provincial boundaries flag", "Regional boundaries flag",
                                       "Highways flag", "Roads flag", "Sites flag", "Automatic elevation colours flag"};
const char* const kStudyFlagNames[] = {"Field Strength flag", "Interference flag", "Best Server flag",
                                       "Line of Sight flag", "Protection Ratio flag", "Quality flag",
                                       "Field Difference flag", "Draft flag", "Fine flag"};

// Reads from the first byte up to the grids and leaves the cursor on the first grid row. Each
// field is checked as far as it can be on its own; what depends on the service waits for
// CheckProjectHeader at the end, because the service is stored behind the stations.
ProjectHeader ReadHeader(CheckedReader& rd) {
    ProjectFieldReader& raw = rd.Raw();
    const ProjectLayout layout = LayoutOfFile(raw.Bytes());
    ProjectHeader h;
    h.ProjectVersionMarker = Cp1252ToUtf8(layout.marker);
    if (layout.markerPresent) rd.Text("Version marker", 10, ProjectFieldKind::Marker);

    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        h.levels.LevelScaleValue(i) = rd.Whole16(LevelRule(i), 3, 1, 1);
        h.levels.LevelScaleColour(i) = rd.Whole32(CodeRule("Level scale " + std::to_string(i) + " colour", 0, 0xFFFFFF), 3, 0, 0);
    }
    // Not a field of its own: the switch is stored as the value of one level scale entry, where
    // exactly 1 means on.
    h.PropStudyOnSea = h.levels.LevelScaleValue(kScaleStudyOnSea) == 1;

    // Offset of the model line, kept because the line is split only after the four numbers behind
    // it are read, when the cursor has moved on.
    const auto modelAt = static_cast<std::size_t>(raw.PrjReadCursor);
    const std::string modelLine = rd.Text("Model line", layout.modelLineWidth);
    h.cofdm.CofdmCN = rd.Number(CnRule(), 2, 1, 1);
    h.cofdm.CofdmRxToBestServer = rd.Whole16(PointingRule(), 2, 1, 1);
    h.cofdm.CofdmGiTime = rd.Whole16(GuardRule(), 2, 1, 1);
    h.propagation.PropRxHeight = rd.Number(RxHeightRule(), 2, 1, 1);
    SplitModelLine(rd, raw.Bytes().substr(modelAt, static_cast<std::size_t>(layout.modelLineWidth)), modelLine, modelAt,
                   layout.modelLineWidth, h);

    h.TxLast = ToInt16(rd.Number(CodeRule("Last TX index", 0, kProjectMaxTxLast), 1, 0, 0), "Last TX index");
    // Has to stand before the sizes below are taken from the count, and reports a subscript error,
    // not a refused value.
    if (h.TxLast > kProjectMaxTxLast)
        throw ProjectCodecError(ProjectErrorKind::SubscriptOutOfRange,
                                "Last TX index " + std::to_string(h.TxLast) + ": Subscript out of range");
    // The file stores the last index and not the number, so 0 means one station and a decoded
    // header has at least one.
    const auto count = static_cast<std::size_t>(h.TxLast) + 1;
    h.stations.reserve(count);
    h.stationLonTexts.resize(count);
    h.stationLatTexts.resize(count);
    h.stationLossTexts.resize(count);
    // Holds positions in the list and not pointers, since the list keeps growing while the rest is
    // read.
    std::vector<std::size_t> frequencyPlaces;
    for (std::size_t t = 0; t < count; ++t) {
        h.stations.push_back(ReadStation(rd, t, layout, h.stationLonTexts[t], h.stationLatTexts[t], h.stationLossTexts[t]));
        if (rd.Tracing())
            for (std::size_t i = rd.Places()->size(); i-- > 0;)
                if ((*rd.Places())[i].kind == ProjectFieldKind::Channel) {
                    frequencyPlaces.push_back(i - 1);  // the frequency, right before its channel
                    frequencyPlaces.push_back(i);
                    break;
                }
    }

    ProjectMapWindow& m = h.map;
    const ProjectFieldRule scale = ScaleRule();
    const std::string scaleText = rd.Text(scale.name, 10, ProjectFieldKind::NumberText, &scale);
    // A blank scale is refused: no value is given for it to stand for.
    m.MapScale = CheckedNumberText("", scale.name, scaleText, std::nullopt);
    m.ZoomLevelIndex = rd.Whole16(ZoomRule(), 1, 0, 0);
    m.BoundaryDetailLevel = rd.Whole16(BoundaryRule(), 1, 0, 0);
    // Three cases: the level is stored, it is taken from the boundary level, or the file says
    // nothing about it. In the last case the flag marks it as not read, and CheckProjectHeader
    // leaves it alone.
    if (layout.townLevelStored) {
        m.TownDensityLevel = rd.Whole16(TownRule(), 1, 0, 0);
    } else if (layout.townLevelFromBoundary) {
        m.TownDensityLevel = m.BoundaryDetailLevel;
    } else {
        m.TownDensityLevelKept = true;
    }
    // Longitude comes first in the file, so the pass with latitude 0 must run first.
    for (int latitude = 0; latitude < 2; ++latitude) {
        ProjectFieldRule rule = CoordinateRule(latitude);
        const std::string name = std::string("Map centre ") + (latitude ? "latitude" : "longitude");
        rule.name = name;
        std::string& text = latitude ? m.MapCentreLatText : m.MapCentreLonText;
        text = rd.Text(name, 10, ProjectFieldKind::Coordinate, &rule);
        (latitude ? m.MapCentreLat : m.MapCentreLon) = CheckedCoordinate("", text, rule);
    }
    bool* const layers[] = {&m.MapShowTownBounds, &m.MapShowProvBounds, &m.MapShowRegionBounds, &m.MapShowHighways,
                            &m.MapShowRoads, &m.MapShowSites, &m.MapDtmAuto};
    for (std::size_t i = 0; i < std::size(layers); ++i) *layers[i] = rd.Flag(kLayerFlagNames[i]);

    h.PrjName = rd.Text("Project name", 30);
    h.PrjMunicipality = rd.Text("Municipality", 30);
    h.PrjService = rd.Text("Service", 10, ProjectFieldKind::Service);
    h.StudyDate = rd.Text("Study date", 15);
    h.StudyTime = rd.Text("Study time", 15);
    h.PrjNotes = rd.Text("Notes", kNotesLength);

    ProjectStudySettings& st = h.study;
    st.stPopResolutDetailed = rd.Flag("Population flag");
    st.ProjectTxMatrixPairs = layout.txMatrixPairs;
    // The pairs are stored interleaved, enable then interferer for each column. With 15 pairs in
    // an older layout, the columns behind them keep their initial values.
    for (int i = 0; i < layout.txMatrixPairs; ++i) {
        const auto at = static_cast<std::size_t>(i);
        st.txEnable[at] = rd.Whole16(MatrixRule(i, false), 1, 0, 0);
        st.txInterf[at] = rd.Whole16(MatrixRule(i, true), 1, 0, 0);
    }
    bool* const flags[] = {&st.stCover, &st.stInterf, &st.stBestSvr, &st.vistaottica, &st.stRapProt,
                           &st.stQuality, &st.stDiffDB, &st.StResolutDraft, &st.StResolutFine};
    for (std::size_t i = 0; i < std::size(flags); ++i) *flags[i] = rd.Flag(kStudyFlagNames[i]);

    // Taken before the checks, while the cursor stands right behind the last flag: the offset of
    // the first grid row.
    h.HeaderLength = static_cast<std::size_t>(raw.PrjReadCursor);
    // The frequency and the channel are held to the service, which comes after the stations.
    if (rd.Tracing())
        for (std::size_t i : frequencyPlaces) {
            ProjectFieldPlace& place = (*rd.Places())[i];
            place.rule = place.kind == ProjectFieldKind::Channel ? ChannelRule(h.PrjService) : FrequencyRule(h.PrjService);
            // A radio station's frequency is its own: its channel is a name ("FM").
            if (place.kind == ProjectFieldKind::Channel && h.PrjService == "RADIO") place.kind = ProjectFieldKind::Text;
        }
    // Runs on the value as read, so a pointing value of 2 passes its rule of 0..2 and is turned
    // into 1 only afterwards.
    CheckProjectHeader(h);
    // A check box's greyed value reads as checked.
    if (h.cofdm.CofdmRxToBestServer > 1) h.cofdm.CofdmRxToBestServer = 1;
    return h;
}

// Numbers are compared exactly, without a tolerance, which suits values that went through the same
// rounding on reading. A field added to StationRecord takes part only once it is added here.
bool SameStation(const StationRecord& a, const StationRecord& b) {
    return a.TxStationName == b.TxStationName && a.TxSiteName == b.TxSiteName && a.TxLon == b.TxLon &&
           a.TxLat == b.TxLat && a.TxGroundElev == b.TxGroundElev && a.TxRadiusKm == b.TxRadiusKm &&
           a.TxBroadcaster == b.TxBroadcaster && a.TxFreqMHz == b.TxFreqMHz && a.TxChannel == b.TxChannel &&
           a.TxOffsetClass == b.TxOffsetClass && a.TxStereo == b.TxStereo && a.TxPowerW == b.TxPowerW &&
           a.TxMiscLoss == b.TxMiscLoss && a.TxDelayUs == b.TxDelayUs && a.TxAntennaName == b.TxAntennaName &&
           a.TxGainIsDbi == b.TxGainIsDbi && a.TxAntennaDir == b.TxAntennaDir &&
           a.TxPatternText == b.TxPatternText && a.TxGain == b.TxGain && a.TxPolarization == b.TxPolarization &&
           a.TxRotation == b.TxRotation && a.TxTilt == b.TxTilt && a.TxHeightAgl == b.TxHeightAgl &&
           a.TxHeightAsl == b.TxHeightAsl && a.TxColour == b.TxColour;
}

bool SamePropagation(const PropagationSettings& a, const PropagationSettings& b) {
    return a.PropModelName == b.PropModelName && a.PropTimePercent == b.PropTimePercent &&
           a.PropLocationPercent == b.PropLocationPercent && a.PropClutter == b.PropClutter &&
           a.PropRxHeight == b.PropRxHeight;
}

}  // namespace

// Takes the marker apart by position: character 3 is the version letter or digit, and from 5 on
// stands the number. "NEB5-04002" gives version '5', number 4002 and pair 4. The result describes
// a layout for any text, so LayoutOfFile has to refuse unknown markers first.
ProjectLayout ProjectLayoutForMarker(std::string_view marker) {
    ProjectLayout layout;
    layout.marker = std::string(marker);
    const char version = marker.size() >= 4 ? marker[3] : '\0';
    const double number = marker.size() > 5 ? LeadingNumber(marker.substr(5, 5)) : 0;
    // The first two digits of the same number: "NEB5-02000" has pair 2, "NEB5-01024" has pair 1.
    const double pair = marker.size() > 5 ? LeadingNumber(marker.substr(5, 2)) : 0;
    const bool v5 = version == '5';
    const bool neb5 = StartsWith(marker, "NEB5");
    const bool nebw = StartsWith(marker, "NEBW");
    const bool oldM = marker == "NEBM-00001" || marker == "NEBM-00002" || marker == "NEBM-00003";

    // Number 4002 gives 32 bytes; 2000 fails the first test but has pair 2 and gives 30; 1024 has
    // pair 1 and gives 20, as do all markers without the '5'.
    layout.modelLineWidth = v5 && number > 4001 ? 32 : v5 && pair > 1 ? 30 : 20;
    layout.powerInTenths = marker == "NEBM-00003";
    layout.antennaHeightTenths = v5 || (version == 'W' && number >= 2005);
    // Follows from the height alone, 3 bytes against 2, and must stay equal to the sum of the
    // widths in ReadStation.
    layout.stationRecordBytes = layout.antennaHeightTenths ? 357 : 356;
    layout.townLevelStored = marker == "NEBM-00002" || marker == "NEBM-00003" || nebw || neb5;
    layout.townLevelFromBoundary = !layout.townLevelStored && marker == kProjectOldestMarker;
    // The conditions joined by "or" are evaluated before the choice: "NEB5-01023" has 15 pairs,
    // "NEB5-01024" has 20.
    layout.txMatrixPairs = oldM || nebw || (neb5 && number < 1024) ? 15 : 20;
    return layout;
}

// Builds the stored form of the study window's choices. Draft and fine are two flags in the file
// but one choice here, so exactly one of them is set.
ProjectStudySettings ProjectStudySettingsFrom(const StudyColumns& columns, const StudyOptions& options) {
    ProjectStudySettings s;
    s.stPopResolutDetailed = options.stPopResolutDetailed;
    for (std::size_t i = 0; i < kProjectTxMatrixColumns; ++i) {
        s.txEnable[i] = columns.txEnable[i] ? 1 : 0;
        s.txInterf[i] = columns.txInterf[i] ? 1 : 0;
    }
    s.stCover = options.stCover.value;
    s.stInterf = options.stInterf.value;
    s.stBestSvr = options.stBestSvr.value;
    s.vistaottica = options.vistaottica.value;
    s.stRapProt = options.stRapProt.value;
    s.stQuality = options.stQuality.value;
    s.stDiffDB = options.stDiffDB.value;
    s.StResolutDraft = options.StResolutDraft;
    s.StResolutFine = !options.StResolutDraft;
    return s;
}

// The marker and the header length count too, so the same project read from an older version and
// from the current one compares as different.
bool ProjectHeader::operator==(const ProjectHeader& o) const {
    if (stations.size() != o.stations.size()) return false;
    for (std::size_t i = 0; i < stations.size(); ++i)
        if (!SameStation(stations[i], o.stations[i])) return false;
    return ProjectVersionMarker == o.ProjectVersionMarker && levels == o.levels &&
           PropStudyOnSea == o.PropStudyOnSea && SamePropagation(propagation, o.propagation) &&
           ModelLineHasSettings == o.ModelLineHasSettings && ModelLineHasCofdm == o.ModelLineHasCofdm &&
           cofdm == o.cofdm && TxLast == o.TxLast && stationLonTexts == o.stationLonTexts &&
           stationLatTexts == o.stationLatTexts && map == o.map && PrjName == o.PrjName &&
           PrjMunicipality == o.PrjMunicipality && PrjService == o.PrjService && StudyDate == o.StudyDate &&
           StudyTime == o.StudyTime && PrjNotes == o.PrjNotes && study == o.study && HeaderLength == o.HeaderLength;
}

ProjectCornerRows::ProjectCornerRows(int slots, int gridSize) : slots_(slots), gridSize_(gridSize) {
    // Must come before the conversions below, where a negative size would become a huge one.
    if (slots < 0 || gridSize < 0) throw std::out_of_range("ProjectCornerRows size");
    // A grid of n cells has n + 1 corners on a side: 200 cells give 201 * 201 = 40401 corners for
    // each slot.
    const std::size_t side = static_cast<std::size_t>(gridSize) + 1;
    const std::size_t cells = static_cast<std::size_t>(slots) * side * side;
    valid_.assign(cells, 0);
    loss1_.assign(cells, 0.0f);
    loss2_.assign(cells, 0.0f);
}

std::size_t ProjectCornerRows::Index(int slot, int row, int column) const {
    // The explicit test is needed because a column that is too large would otherwise land on a
    // valid cell of the next row, which a bounds check on the vector cannot notice.
    if (slot < 0 || slot >= slots_ || row < 0 || row > gridSize_ || column < 0 || column > gridSize_)
        return std::size_t(-1);  // at() rejects it
    const std::size_t side = static_cast<std::size_t>(gridSize_) + 1;
    // Slot by slot, then row by row. With a grid size of 200, slot 1, row 2, column 3 is (1 * 201
    // + 2) * 201 + 3 = 40806.
    return (static_cast<std::size_t>(slot) * side + static_cast<std::size_t>(row)) * side +
           static_cast<std::size_t>(column);
}

ProjectCornerRows ProjectCornerRowsFrom(const TxCornerGrids& grids, int txLast, int gridSize) {
    ProjectCornerRows rows(txLast + 1, gridSize);
    // The copies below take gridSize + 1 values of a row without looking at its length, so the
    // source grid must have at least that many.
    if (gridSize >= CornerGrid<float>::kSize) throw std::out_of_range("CornerGrid index");
    const auto side = static_cast<std::size_t>(gridSize) + 1;
    // Row by row; a row of a slot never computed stays 0, as its corners read.
    const auto copyRow = [side](auto from, auto to) {
        // An empty source row leaves the target as the constructor filled it: not valid, with both
        // losses 0.
        if (!from.empty()) std::copy_n(from.begin(), side, to.begin());
    };
    for (int t = 0; t <= txLast; ++t) {
        for (int r = 0; r <= gridSize; ++r) {
            copyRow(grids.TxCornerValid.Row(t, r), rows.ValidRow(t, r));
            copyRow(grids.TxCornerLoss1.Row(t, r), rows.Loss1Row(t, r));
            copyRow(grids.TxCornerLoss2.Row(t, r), rows.Loss2Row(t, r));
        }
    }
    return rows;
}

// Writes in the current layout whatever version the header was read from: the marker, the 32-byte
// model line and the other widths are fixed here. ProjectLayoutForMarker must therefore give those
// same widths for kProjectVersionMarker. The whole text is built in memory, so a failure throws
// before the caller has any bytes.
std::string EncodeProject(const ProjectRecord& record) {
    const ProjectHeader& h = record.header;
    if (h.TxLast < 0 || h.TxLast > kProjectMaxTxLast) Fail(ProjectErrorKind::SubscriptOutOfRange);
    const int count = h.TxLast + 1;
    // The corners may have more slots than there are stations, and the extra ones are not written;
    // fewer would make the grid loop read a missing slot.
    if (h.stations.size() != static_cast<std::size_t>(count) || record.corners.Slots() < count)
        Fail(ProjectErrorKind::SubscriptOutOfRange);

    std::vector<std::string> patterns;
    std::size_t patternBytes = 0;
    for (const StationRecord& s : h.stations) {
        patterns.push_back(Utf8ToCp1252(s.TxPatternText));
        // The limit applies to the converted text, whose bytes are what the length field counts. A
        // degree sign is two bytes in UTF-8 but one here.
        if (patterns.back().size() > static_cast<std::size_t>(kProjectMaxPatternLength))
            Fail(ProjectErrorKind::Overflow);
        patternBytes += 3 + patterns.back().size();
    }

    std::string out;
    // Only a reservation: 892 for the header, 357 for a station with 201 grid rows, 6 for the tag,
    // then the texts with their 3-byte lengths. With other sizes the string simply grows, and the
    // bytes written stay the same.
    out.reserve(892 + static_cast<std::size_t>(count) * (357 + 201 * kProjectGridRowBytes) + 6 + patternBytes);

    AppendNebT(out, kProjectVersionMarker, 10);
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        AppendNebN(out, h.levels.LevelScaleValue(i), 3, 1, 1);
        AppendNebN(out, static_cast<float>(h.levels.LevelScaleColour(i)), 3, 0, 0);
    }
    // Raw, because ModelLineBytes has already converted the name; a second conversion from UTF-8
    // would spoil letters outside ASCII.
    AppendRawText(out, ModelLineBytes(h.propagation, h.cofdm), 32);
    AppendNebN(out, h.cofdm.CofdmCN, 2, 1, 1);
    AppendNebN(out, h.cofdm.CofdmRxToBestServer, 2, 1, 1);
    AppendNebN(out, h.cofdm.CofdmGiTime, 2, 1, 1);
    AppendNebN(out, h.propagation.PropRxHeight, 2, 1, 1);

    AppendNebN(out, h.TxLast, 1, 0, 0);
    for (const StationRecord& s : h.stations) AppendStation(out, s);

    const ProjectMapWindow& m = h.map;
    AppendNebT(out, NumberText(m.MapScale), 10);
    AppendNebN(out, static_cast<float>(m.ZoomLevelIndex), 1, 0, 0);
    AppendNebN(out, static_cast<float>(m.BoundaryDetailLevel), 1, 0, 0);
    AppendNebN(out, static_cast<float>(m.TownDensityLevel), 1, 0, 0);
    AppendNebT(out, ProjectCoordinateText(m.MapCentreLon), 10);
    AppendNebT(out, ProjectCoordinateText(m.MapCentreLat), 10);
    for (bool flag : {m.MapShowTownBounds, m.MapShowProvBounds, m.MapShowRegionBounds, m.MapShowHighways,
                      m.MapShowRoads, m.MapShowSites, m.MapDtmAuto})
        out += PutNebB(flag);

    AppendNebT(out, h.PrjName, 30);
    AppendNebT(out, h.PrjMunicipality, 30);
    AppendNebT(out, h.PrjService, 10);
    AppendNebT(out, h.StudyDate, 15);
    AppendNebT(out, h.StudyTime, 15);
    AppendNebT(out, h.PrjNotes, kNotesLength);

    const ProjectStudySettings& st = h.study;
    out += PutNebB(st.stPopResolutDetailed);
    for (std::size_t i = 0; i < kProjectTxMatrixColumns; ++i) {
        AppendNebN(out, st.txEnable[i], 1, 0, 0);
        AppendNebN(out, st.txInterf[i], 1, 0, 0);
    }
    for (bool flag : {st.stCover, st.stInterf, st.stBestSvr, st.vistaottica, st.stRapProt, st.stQuality,
                      st.stDiffDB, st.StResolutDraft, st.StResolutFine})
        out += PutNebB(flag);

    // What fits its field but would be refused on opening is not written either.
    CheckProjectHeader(h);
    for (int t = 0; t < count; ++t)
        AppendGridRows(out, record.corners, t, StationWho(static_cast<std::size_t>(t), h.stations[static_cast<std::size_t>(t)].TxSiteName));

    // Each text follows its length directly, without padding, so the lengths are the only way to
    // find the next one. A station whose patterns were never loaded has its placeholder written as
    // its text.
    out += kProjectPatternTag;
    for (const std::string& text : patterns) {
        AppendNebN(out, static_cast<float>(text.size()), 3, 0, 0);
        out += text;
    }
    return out;
}

namespace {

// Shared by DecodeProject and ProjectFieldPlaces, so the listed places are found by the very reads
// that decode the file. The order is fixed: the header gives the number of stations, that gives
// the number of grids, and the pattern block begins where the last grid ends.
ProjectRecord Decode(std::string_view bytes, std::vector<ProjectFieldPlace>* places) {
    ProjectFieldReader raw(bytes);
    CheckedReader rd(raw, places);
    ProjectRecord record;
    record.header = ReadHeader(rd);
    const ProjectHeader& h = record.header;
    const int count = h.TxLast + 1;
    record.corners = ProjectCornerRows(count, kProjectGridSize);
    for (int t = 0; t < count; ++t)
        ReadGridRows(rd, record.corners, t, h.stations[static_cast<std::size_t>(t)].TxSiteName);

    // The current version always writes its pattern block, and nothing after it: a file of it that
    // ends before the block or holds more is cut or damaged. Older versions may lack the block,
    // and older writers left the bytes of a longer file they wrote over.
    const bool current = h.ProjectVersionMarker == kProjectVersionMarker;
    const std::string_view tag(kProjectPatternTag);
    const auto cursor = [&] { return static_cast<std::size_t>(raw.PrjReadCursor); };
    // The tag is compared without moving the cursor, so a file without a block can still return or
    // report what stands there.
    record.HasPatternBlock = raw.Remaining() >= tag.size() && bytes.substr(cursor(), tag.size()) == tag;
    if (!record.HasPatternBlock) {
        if (!current) return record;  // stations keep "NOPATLOAD"
        if (raw.Remaining() < tag.size())
            throw ProjectCodecError(ProjectErrorKind::PastEndOfFile, "Pattern block: Input past end of file");
        Refuse("Pattern block \"" + Cp1252ToUtf8(bytes.substr(cursor(), tag.size())) + "\" is no ANTPAT block");
    }
    rd.Text("Pattern block", static_cast<int>(tag.size()), ProjectFieldKind::PatternTag);
    for (std::size_t t = 0; t < h.stations.size(); ++t) {
        StationRecord& s = record.header.stations[t];
        rd.who = StationWho(t, s.TxSiteName);
        const ProjectFieldRule rule = PatternLengthRule();
        const float length = rd.Number(rule, 3, 0, 0);
        // The length is checked before it is converted to an int and used as the width of the next
        // read.
        Check(rd.who, rule, length);
        s.TxPatternText = rd.Text("Pattern text", static_cast<int>(length));
    }
    rd.who.clear();
    // Only the current version is held to this; in other versions leftover bytes are ignored.
    if (current && raw.Remaining() > 0)
        Refuse(std::to_string(raw.Remaining()) + " bytes after the last pattern text");
    return record;
}

}  // namespace

// Stops behind the header, so grids and pattern texts are neither read nor checked. The stations
// come back with the pattern placeholder.
ProjectHeader DecodeProjectHeader(std::string_view bytes) {
    ProjectFieldReader raw(bytes);
    CheckedReader rd(raw, nullptr);
    return ReadHeader(rd);
}

ProjectRecord DecodeProject(std::string_view bytes) { return Decode(bytes, nullptr); }

// Decodes the whole file and drops the record. A file that does not decode throws, so no partial
// list is returned.
std::vector<ProjectFieldPlace> ProjectFieldPlaces(std::string_view bytes) {
    std::vector<ProjectFieldPlace> places;
    Decode(bytes, &places);
    return places;
}

// The names are compared exactly as they stand in the file and are passed on to pick frequency
// ranges and channel lists. The list is built once, on the first call, and callers share that one
// copy.
const std::vector<std::string>& ProjectServices() {
    static const std::vector<std::string> services = {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"};
    return services;
}

// Runs at the end of ReadHeader and again in EncodeProject before the grids are written, so a rule
// tightened here makes old files unreadable as well as new ones unwritable. The first value that
// fails ends the check by throwing.
void CheckProjectHeader(const ProjectHeader& h) {
    for (int i = 1; i <= kLevelScaleEntries; ++i) Check("", LevelRule(i), h.levels.LevelScaleValue(i));

    const PropagationSettings& p = h.propagation;
    if (h.ModelLineHasSettings) {
        Check("", TimeRule(), p.PropTimePercent);
        Check("", LocationRule(), p.PropLocationPercent);
        Check("", ClutterRule(), p.PropClutter);
    }
    const CofdmParameterSet& c = h.cofdm;
    if (h.ModelLineHasCofdm) {
        const std::int16_t indices[] = {c.CofdmModulation, c.CofdmFec, c.CofdmGuard, c.CofdmBandwidth, c.CofdmFftSize, c.CofdmPilot};
        for (int i = 0; i < 6; ++i) Check("", CofdmIndexRule(i + 1), indices[i]);
    }
    Check("", CnRule(), c.CofdmCN);
    Check("", PointingRule(), c.CofdmRxToBestServer);
    Check("", GuardRule(), c.CofdmGiTime);
    Check("", RxHeightRule(), p.PropRxHeight);

    const std::vector<std::string>& services = ProjectServices();
    if (std::find(services.begin(), services.end(), h.PrjService) == services.end()) {
        std::string list;
        for (const std::string& service : services) list += (list.empty() ? "" : ", ") + service;
        Refuse("Service \"" + h.PrjService + "\" is none of " + list);
    }
    const ProjectFieldRule frequency = FrequencyRule(h.PrjService);
    const ProjectFieldRule channel = ChannelRule(h.PrjService);
    const auto text = [](const std::vector<std::string>& texts, std::size_t t) -> const std::string* {
        return t < texts.size() ? &texts[t] : nullptr;  // texts are there in a header the decoder read
    };
    for (std::size_t t = 0; t < h.stations.size(); ++t) {
        const StationRecord& s = h.stations[t];
        const std::string who = StationWho(t, s.TxSiteName);
        const ProjectFieldRule lon = CoordinateRule(0), lat = CoordinateRule(1);
        Check(who, lon, s.TxLon);
        Check(who, lat, s.TxLat);
        // The stored texts are tested beside the numbers, although AppendStation writes only the
        // numbers. A header that is changed after decoding therefore needs texts that can still be
        // read, or none.
        if (const std::string* stored = text(h.stationLonTexts, t)) CheckedCoordinate(who, *stored, lon);
        if (const std::string* stored = text(h.stationLatTexts, t)) CheckedCoordinate(who, *stored, lat);
        Check(who, ElevationRule(), s.TxGroundElev);
        Check(who, RadiusRule(), s.TxRadiusKm);
        Check(who, PowerRule(), s.TxPowerW);
        Check(who, frequency, s.TxFreqMHz);
        // Services other than "RADIO" take the frequency from the channel on opening: it must be
        // one of the service's channels ("FM" would give a TV frequency by the TV rule).
        if (h.PrjService != "RADIO") {
            const std::vector<std::string> channels = ChannelList(h.PrjService);
            if (std::find(channels.begin(), channels.end(), s.TxChannel) == channels.end())
                Refuse(who + "Channel \"" + s.TxChannel + "\" is no " + h.PrjService + " channel");
            // Being in the list is not enough: the frequency the channel stands for must also lie
            // in the range of the service. For "RADIO" the whole step is skipped, and only the
            // station's own frequency counts.
            Check(who, channel, Ch2Freq(s.TxChannel, h.PrjService));
        }
        if (const std::string* stored = text(h.stationLossTexts, t))
            Check(who, LossRule(), CheckedNumberText(who, LossRule().name, *stored, 0.0));
        Check(who, LossRule(), s.TxMiscLoss);
        Check(who, GainRule(), s.TxGain);
        Check(who, RotationRule(), s.TxRotation);
        Check(who, TiltRule(), s.TxTilt);
        Check(who, HeightRule(), s.TxHeightAgl);
        Check(who, DelayRule(), s.TxDelayUs);
        Check(who, PolarisationRule(), s.TxPolarization);
        Check(who, OffsetRule(), s.TxOffsetClass);
    }

    const ProjectMapWindow& m = h.map;
    Check("", ScaleRule(), m.MapScale);
    Check("", ZoomRule(), m.ZoomLevelIndex);
    Check("", BoundaryRule(), m.BoundaryDetailLevel);
    // A level the file did not carry has no stored value to judge.
    if (!m.TownDensityLevelKept) Check("", TownRule(), m.TownDensityLevel);
    for (int latitude = 0; latitude < 2; ++latitude) {
        ProjectFieldRule rule = CoordinateRule(latitude);
        rule.name = std::string("Map centre ") + (latitude ? "latitude" : "longitude");
        Check("", rule, latitude ? m.MapCentreLat : m.MapCentreLon);
        const std::string& stored = latitude ? m.MapCentreLatText : m.MapCentreLonText;
        // A header built in memory may have no texts at all, and then an empty centre text is
        // passed over. A decoded header has station texts, so there an empty centre text is
        // refused as no coordinate.
        if (!stored.empty() || !h.stationLonTexts.empty()) CheckedCoordinate("", stored, rule);
    }

    const ProjectStudySettings& st = h.study;
    // Bounded by the layout's pairs and by the size of the arrays, so a larger number of pairs
    // cannot lead past their end.
    for (int i = 0; i < st.ProjectTxMatrixPairs && i < kProjectTxMatrixColumns; ++i) {
        Check("", MatrixRule(i, false), st.txEnable[static_cast<std::size_t>(i)]);
        Check("", MatrixRule(i, true), st.txInterf[static_cast<std::size_t>(i)]);
    }
}

// Finds the service without decoding the stations, by adding up widths. With last index 1, records
// of 357 bytes and a stored town level, it skips 2 * 357 + 12 + 1 + 87 = 814 bytes behind the
// index. The name is returned as it stands, without a test against ProjectServices.
ProjectServicePeek PeekProjectService(std::string_view bytes) {
    if (bytes.empty()) Fail(ProjectErrorKind::SubscriptOutOfRange);
    // Answered before LayoutOfFile is asked, which would throw for this first character. There is
    // no station index to give in this case.
    if (bytes[0] == '*') return {kProjectServiceOld, std::nullopt};
    try {
        const ProjectLayout layout = LayoutOfFile(bytes);
        ProjectFieldReader rd(bytes);
        rd.Skip((layout.markerPresent ? 10 : 0) + kLevelScaleEntries * kLevelPairBytes + layout.modelLineWidth +
                kReceiverValuesBytes);
        // Through unsigned char, so a byte such as 200 stays 200 and fails the limit instead of
        // turning negative and passing it.
        const auto txLast = static_cast<std::int16_t>(static_cast<unsigned char>(rd.GetBytes(1)[0]));
        if (txLast > kProjectMaxTxLast)
            throw ProjectCodecError(ProjectErrorKind::SubscriptOutOfRange,
                                    "Last TX index " + std::to_string(txLast) + ": Subscript out of range");
        rd.Skip((txLast + 1) * layout.stationRecordBytes + kMapWindowLeadBytes + (layout.townLevelStored ? 1 : 0) +
                kMapToServiceBytes);
        return {rd.getnebT(10), txLast};
    } catch (const ProjectCodecError& e) {
        // A file that is too short is reported here as a subscript error, as the empty input is
        // above; other kinds go on unchanged.
        if (e.kind() == ProjectErrorKind::PastEndOfFile) Fail(ProjectErrorKind::SubscriptOutOfRange);
        throw;
    }
}

// The lenient reading: it takes the number at the start of the text and ignores what follows.
// ReadProjectCoordText accepts the same two forms but refuses a text that is not wholly a
// coordinate.
double OldLLVersion(std::string_view crd) {
    const std::string_view text = TrimBlanks(crd, " ");
    if (!text.empty() && text[0] == 'S') return LeadingNumber(text.substr(1));
    return ParsePackedCoord(text);
}

std::optional<double> ReadProjectCoordText(std::string_view crd) {
    const std::string_view text = TrimBlanks(crd, " ");
    double value = 0;
    if (!text.empty() && text[0] == 'S') {
        if (ReadDecimalNumber(text.substr(1), value) != NumberTextKind::Number) return std::nullopt;
        // Adding 0.0 turns a negative zero into a plain one, so "S-0" and "S0" give the same
        // value.
        return value + 0.0;
    }
    // The packed form: an optional "-", five to seven digits, optional decimals.
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t dot = text.find('.');
    // The part between sign and point, or up to the end if there is no point. For "-123456.7" it
    // is "123456", with "7" as the decimals.
    const std::string_view digits = text.substr(sign, dot == std::string_view::npos ? std::string_view::npos : dot - sign);
    const std::string_view decimals = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto allDigits = [](std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    // An empty text fails on the count of digits. A point with nothing behind it is refused too,
    // so "12345" is read and "12345." is not.
    if (digits.size() < 5 || digits.size() > 7 || !allDigits(digits) || !allDigits(decimals) ||
        (dot != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    return ParsePackedCoord(text);
}

// "S" and at most 9 characters fill the 10-character coordinate field: 162000.123456 becomes
// "S162000.12". The "S" marks plain seconds, and the readers take a text without it as the packed
// form.
std::string ProjectCoordinateText(double seconds) { return "S" + FittedNumberText(seconds, 9); }

}  // namespace nebw
