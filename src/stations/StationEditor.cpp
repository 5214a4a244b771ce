/*
 * Moves a station's values between the editor's boxes, the transmitter slots and the stations and
 * sites files. A slot fills the boxes (ArrayToForm), the boxes are read into a working record
 * (FormToTemp), and a copy of that record becomes the baseline (TempToPrec) against which
 * CheckChange grades later edits. TempToArray commits edits to a slot: it expects FormToTemp to
 * have just run, refuses bad input, and announces outdated results according to the grade. The
 * antenna being edited travels in a scratch slot, so choosing one leaves the shown slot alone
 * until the commit.
 */
#include "stations/StationEditor.h"

#include "core/Coordinates.h"
#include "core/ExportedFile.h"
#include "core/FileFields.h"
#include "core/Interaction.h"
#include "core/KmlFile.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "startup/ChannelPlans.h"
#include "stations/AntennaPatterns.h"
#include "stations/SiteFile.h"
#include "stations/StationRanges.h"
#include "stations/StationsFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

namespace nebw {

namespace {

// The position boxes' captions, by their index.
constexpr const char* kPositionCaptions[2] = {"Longitude", "Latitude"};
constexpr const char* kSaveFirst = "Parameters are changed. Save before proceeding!!";
constexpr const char* kSaveQuestion = "Parameters are changed. Would you like to save before proceeding?";
constexpr const char* kOutOfMap =
    "Warning!! TX Station position is out of current map: studies may takes long time... Proceed anyway?";
// The escapes are the UTF-8 bytes of the degree sign, which keeps the text independent of the
// encoding of the source.
constexpr const char* kTiltWarning = "Offset Tilt mast not exceed 10\xC2\xB0 (valid range value from -40\xC2\xB0 to +10\xC2\xB0)";

// The editor shows every gain in dBd; a gain held in dBi is 2.14 dB above it.
constexpr double kDbiOverDbd = 2.14;
constexpr double kMaxRadiusKm = 700;
constexpr double kTiltHighest = 10;
constexpr double kTiltLowest = -40;
// A frequency move beyond this invalidates the stored path losses. Frequencies are shown to the
// kHz, so a difference within a hair of 2 MHz is float noise, not a move beyond it.
constexpr double kPathLossFrequencyStep = 2.0;
constexpr double kFrequencyNoise = 1e-9;

double Val(std::string_view text) { return LeadingNumber(text); }

// A box's number when its whole text is one (BoxNumber), else nothing.
std::optional<double> Number(std::string_view text) { return BoxNumber(text); }

// Numbers beyond a member's range are clamped to it; rounding goes to the even neighbour.
float ToSingle(double v) {
    // A NaN compares false with both limits and clamp would hand it on, so it becomes 0 first. A
    // value such as 1e300 ends as FLT_MAX instead of overflowing the cast.
    if (std::isnan(v)) return 0;
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

template <class Int>
Int RoundTo(double v) {
    // Casting a NaN to an integer is undefined, so it becomes 0 before the rounding.
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    // The limits of the 16-bit and 32-bit types used here are exact as doubles, so the clamped
    // value fits the cast: 40000 as std::int16_t gives 32767. A 64-bit maximum would not be exact
    // and needs another test.
    const double lo = static_cast<double>(std::numeric_limits<Int>::min());
    const double hi = static_cast<double>(std::numeric_limits<Int>::max());
    return static_cast<Int>(std::clamp(r, lo, hi));
}

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

// Letter case and outer blanks do not count, since the working record holds names in upper case:
// "roma " typed over "ROMA" is no change.
bool NamesDiffer(const std::string& shown, const std::string& stored) {
    return UpperCaseName(Trimmed(shown)) != UpperCaseName(Trimmed(stored));
}

// The numbers of the working record as the commit writes them into the slot.
StationNumbers WorkingNumbers(const StationWorkingRecord& w) {
    StationNumbers n;
    n.TxPowerW = w.TPtTx;
    n.TxFreqMHz = w.TFre;
    n.TxHeightAgl = w.TAltTx;
    n.TxGroundElev = w.TAltMan;
    // SetMatrixData stores the radius as a whole number, so the check is given the rounded value
    // too.
    n.TxRadiusKm = std::nearbyint(w.TRDC);
    n.TxGain = w.TGuad;
    n.TxRotation = w.TAzimut;
    n.TxTilt = w.TTilt;
    n.TxDelayUs = w.TInDelay;
    return n;
}

// A list index the combo box can show: its three entries.
int ListIndex(int value) { return std::clamp(value, 0, 2); }

}  // namespace

StationEditor::StationEditor(const StationEditorContext& context, StationEditorHooks hooks)
    : ctx_(context), hooks_(std::move(hooks)) {}

// Runs an operation of another window, if one is set, and turns a std::exception it throws into a
// message naming the operation. A commit therefore goes on to its remaining steps when one window
// fails. The cache callbacks and SetProbePoint are called directly, without this protection.
void StationEditor::Call(const std::function<void()>& hook, const char* operation) {
    if (!hook) return;
    try {
        hook();
    } catch (const std::exception& e) {
        ctx_.ui.Message(std::string(operation) + " error... " + e.what());
    }
}

// Sets a box from code with the same consequences as typing: Text1_Change runs and refreshes the
// working record and the colours. Equal text returns at once, so nothing is recomputed for it.
void StationEditor::SetText1(int index, const std::string& text) {
    std::string& box = controls.Text1.at(static_cast<std::size_t>(index));
    if (box == text) return;
    box = text;
    Text1_Change(index);
}

// The box counts from 1 and the slots from 0, so "3" gives slot 2. The result is clamped to the
// slots that exist, from 0 to kMaxTransmitters - 1, not to those in use up to TxLast.
int StationEditor::ShownSlot() const {
    const double n = std::nearbyint(Val(controls.Text2)) - 1;
    return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(kMaxTransmitters - 1)));
}

// ---- Controls, records and slots ----

void StationEditor::ArrayToForm(int im) {
    StationSlots& stations = ctx_.stations;
    const StationRecord& s = stations.Slot(im);
    // Switches CheckChange off until the last box is filled; half of a new station compared with
    // the previous record would be marked as edits.
    chchgDisab = true;
    StationEditorControls& c = controls;
    c.cmbStation = s.TxStationName;
    c.txt_StatName = s.TxStationName;
    c.Combo2 = s.TxSiteName;
    c.Text1[kSiteNameBox] = s.TxSiteName;
    c.posta[0] = FormatCoord(s.TxLon, 0);
    c.posta[1] = FormatCoord(s.TxLat, 1);
    c.posta[2] = NumberTextSingle(s.TxGroundElev);
    c.rdc = NumberText(s.TxRadiusKm);
    c.Text1[kBroadcasterBox] = s.TxBroadcaster;
    c.Text1[kFrequencyBox] = FormatNumber(s.TxFreqMHz, "##,##0.000");
    c.Combo1 = s.TxChannel;
    c.FrequencyEnabled = c.Combo1 == "FM";
    c.cmbOffset = ListIndex(s.TxOffsetClass);
    c.Text1[kPowerBox] = NumberText(s.TxPowerW);
    c.Text1[kMiscLossBox] = FormatSingle(s.TxMiscLoss, "#0.0");
    c.Text1[kDelayBox] = NumberTextSingle(s.TxDelayUs);

    StationRecord& scratch = stations.Slot(kAntennaScratchSlot);
    c.Text1[kAntennaBox] = s.TxAntennaName;
    c.Text1[kAntennaFolderBox] = s.TxAntennaDir;
    // FormToTemp takes the gain unit and the pattern text from the scratch slot, so they must
    // follow the station shown. Just these four fields are copied; the scratch slot's pattern
    // tables stay as they are until an antenna is loaded there.
    if (im != kAntennaScratchSlot) {
        scratch.TxAntennaName = s.TxAntennaName;
        scratch.TxAntennaDir = s.TxAntennaDir;
        scratch.TxPatternText = s.TxPatternText;
        scratch.TxGainIsDbi = s.TxGainIsDbi;
    }
    // With TxGainIsDbi at 1, a stored gain of 12.14 is shown as 10.00; with 0 it is shown as
    // stored.
    c.Text1[kGainBox] = FormatNumber(s.TxGain - kDbiOverDbd * s.TxGainIsDbi, "#0.00");
    c.cmbPol = ListIndex(s.TxPolarization);
    c.Text1[kRotationBox] = NumberText(s.TxRotation);
    c.Text1[kTiltBox] = FormatNumber(s.TxTilt, "#0.0");
    c.Text1[kHeightBox] = FormatSingle(s.TxHeightAgl, "#0.0");
    ShowServiceFields(im);
    chchgDisab = false;
}

// Reads the boxes into the working record without refusing anything, which is why a commit must
// still pass the checks of TempToArray. It also writes to the form: an empty antenna or folder box
// receives the default, so that box and record agree.
void StationEditor::FormToTemp() {
    StationEditorControls& c = controls;
    StationWorkingRecord& w = working;
    const StationRecord& scratch = ctx_.stations.Slot(kAntennaScratchSlot);
    w.TStatName = UpperCaseName(c.txt_StatName);
    w.TNome = UpperCaseName(c.Text1[kSiteNameBox]);
    // A box that holds no coordinate reads as 0 here; a commit refuses it first.
    w.TLon = ReadCoordinate(c.posta[0], 0, CoordinateForm::Typed).seconds.value_or(0);
    w.TLat = ReadCoordinate(c.posta[1], 1, CoordinateForm::Typed).seconds.value_or(0);
    w.TAltMan = RoundTo<std::int32_t>(Val(c.posta[2]));
    // The radius must be a whole number text (blanks group thousands); anything else keeps the
    // radius read last.
    std::string radius;
    // "1 200" becomes "1200" before it is parsed.
    for (char ch : c.rdc)
        if (ch != ' ') radius += ch;
    double km = 0;
    if (ParseWholeNumber(radius, km)) w.TRDC = ToSingle(std::trunc(km));
    w.TNEmi = c.Text1[kBroadcasterBox];
    w.TFre = Val(c.Text1[kFrequencyBox]);
    w.TCanale = c.Combo1;
    w.TOfs = static_cast<std::int16_t>(c.cmbOffset);
    w.TSter = c.LED_ST;
    w.TPtTx = ToSingle(Val(c.Text1[kPowerBox]));
    w.TAttSupp = ToSingle(Val(c.Text1[kMiscLossBox]));
    w.TInDelay = RoundTo<std::int32_t>(Val(c.Text1[kDelayBox]));
    if (c.Text1[kAntennaBox].empty()) c.Text1[kAntennaBox] = kDefaultAntennaName;
    w.TAntenna = c.Text1[kAntennaBox];
    w.TdbKIsoGain = scratch.TxGainIsDbi;
    if (c.Text1[kAntennaFolderBox].empty()) c.Text1[kAntennaFolderBox] = AntennaFolder(ctx_.AppPath);
    w.TDirAntenna = c.Text1[kAntennaFolderBox];
    w.TAntPat = scratch.TxPatternText;
    // The inverse of the conversion in ArrayToForm: with TxGainIsDbi at 1, a shown 10.00 is held
    // as 12.14. The scratch slot must therefore already hold the unit of the antenna named in the
    // boxes.
    w.TGuad = ToSingle(Val(c.Text1[kGainBox]) + kDbiOverDbd * scratch.TxGainIsDbi);
    w.TPol = static_cast<std::int16_t>(c.cmbPol);
    w.TAzimut = RoundTo<std::int16_t>(Val(c.Text1[kRotationBox]));
    w.TTilt = ToSingle(Val(c.Text1[kTiltBox]));
    w.TAltTx = ToSingle(Val(c.Text1[kHeightBox]));
}

// Makes the working record the new baseline for CheckChange. The pattern text has no counterpart
// here, so a different antenna is noticed by its name or folder.
void StationEditor::TempToPrec() {
    const StationWorkingRecord& w = working;
    StationPreviousRecord& p = previous;
    p.StatNamePrec = w.TStatName;
    p.NomePrec = w.TNome;
    p.LonPrec = w.TLon;
    p.LatPrec = w.TLat;
    p.AltManPrec = w.TAltMan;
    p.RDCPrec = w.TRDC;
    p.NEmiPrec = w.TNEmi;
    p.FrePrec = w.TFre;
    p.CanalePrec = w.TCanale;
    p.OfsPrec = w.TOfs;
    p.SterPrec = w.TSter;
    p.PtTxPrec = w.TPtTx;
    p.AttSuppPrec = w.TAttSupp;
    p.InDelayPrec = w.TInDelay;
    p.AntennaPrec = w.TAntenna;
    p.DirAntennaPrec = w.TDirAntenna;
    p.GuadPrec = w.TGuad;
    p.daVIsoGainPrec = w.TdbKIsoGain;
    p.PolPrec = w.TPol;
    p.AzimutPrec = w.TAzimut;
    p.TiltPrec = w.TTilt;
    p.AltTxPrec = w.TAltTx;
}

// Writes the working record into slot im and loads its antenna. It checks no values itself;
// TempToArray has refused bad ones before calling it.
void StationEditor::SetMatrixData(int im) {
    StationRecord& s = ctx_.stations.Slot(im);
    const StationRecord antenna = s;  // what the slot's pattern tables hold now
    const StationWorkingRecord& w = working;
    s.TxStationName = w.TStatName;
    s.TxSiteName = w.TNome;
    s.TxLon = w.TLon;
    s.TxLat = w.TLat;
    s.TxGroundElev = static_cast<float>(w.TAltMan);
    s.TxRadiusKm = RoundTo<std::int32_t>(w.TRDC);
    s.TxBroadcaster = w.TNEmi;
    s.TxFreqMHz = w.TFre;
    s.TxChannel = w.TCanale;
    s.TxOffsetClass = w.TOfs;
    s.TxStereo = w.TSter;
    s.TxPowerW = w.TPtTx;
    s.TxMiscLoss = w.TAttSupp;
    s.TxDelayUs = static_cast<float>(w.TInDelay);
    s.TxAntennaName = w.TAntenna;
    s.TxAntennaDir = w.TDirAntenna;
    s.TxPatternText = w.TAntPat;
    // LoadAntenna is given only the slot number, so the antenna's name, folder and pattern text
    // have to be in the slot by now. Gain and unit are written after a successful load, so that
    // the gain in the editor replaces whatever the load left there.
    if (LoadAntenna(ctx_.stations, im, ctx_.AppPath, ctx_.MpActive, ctx_.ui) == AntennaLoadResult::Failed) {
        // Reported; the slot keeps the antenna its tables hold, name and gain with them.
        s.TxAntennaName = antenna.TxAntennaName;
        s.TxAntennaDir = antenna.TxAntennaDir;
        s.TxPatternText = antenna.TxPatternText;
    } else {
        s.TxGain = w.TGuad;
        s.TxGainIsDbi = w.TdbKIsoGain;
    }
    s.TxPolarization = w.TPol;
    s.TxRotation = w.TAzimut;
    s.TxTilt = w.TTilt;
    s.TxHeightAgl = w.TAltTx;
}

// Returns 0 for no difference, -1 when just names differ, 1 for edits that TempToArray reports
// through FieldChanged and 2 for those it reports through PathChanged. A row sets the level
// instead of taking the maximum, so the rows must stay ordered -1, 1, 2: a new name with a new
// power gives 1, and a new height on top gives 2. While chchgDisab is set it returns 0 and touches
// no control.
std::int16_t StationEditor::CheckChange() {
    if (chchgDisab) return 0;
    StationEditorControls& c = controls;
    const StationPreviousRecord& p = previous;
    std::int16_t level = 0;
    // Each compared control turns pale yellow while it differs; a later row overrides the level.
    auto row = [&level](bool differs, std::int16_t rowLevel, std::int32_t* back) {
        if (differs) level = rowLevel;
        if (back) *back = differs ? kEditorBoxChanged : kEditorBoxPlain;
    };
    // A box whose text is no number (or none a float holds) differs from any stored value; it
    // shows red, like a zero power or frequency, for the commit refuses it.
    std::vector<std::int32_t*> refused;
    auto number = [&refused](const std::string& text, std::int32_t* back) {
        const std::optional<double> v = Number(text);
        if (!v || std::fabs(*v) > FLT_MAX) refused.push_back(back);  // no number a box holds
        return v;
    };
    // Compared after narrowing to float, because a typed 0.1 read as a double differs from 0.1
    // stored as a float and would look like an edit after each save.
    auto singleDiffers = [](const std::optional<double>& v, float stored) { return !v || ToSingle(*v) != stored; };
    auto wholeDiffers = [](const std::optional<double>& v, double stored) { return !v || *v != stored; };
    const std::optional<double> frequency = number(c.Text1[kFrequencyBox], &c.Text1Back[kFrequencyBox]);
    const std::optional<double> power = number(c.Text1[kPowerBox], &c.Text1Back[kPowerBox]);

    row(NamesDiffer(c.txt_StatName, p.StatNamePrec), -1, &c.txt_StatNameBack);
    row(NamesDiffer(c.Text1[kSiteNameBox], p.NomePrec), -1, &c.Text1Back[kSiteNameBox]);
    row(c.Text1[kBroadcasterBox] != p.NEmiPrec, -1, &c.Text1Back[kBroadcasterBox]);
    row(singleDiffers(number(c.rdc, &c.rdcBack), p.RDCPrec), 1, &c.rdcBack);
    row(wholeDiffers(frequency, p.FrePrec), 1, &c.Text1Back[kFrequencyBox]);
    // Painted after the row, which would overwrite it, and also when the stored frequency is 0 as
    // well, since TempToArray refuses a zero.
    if (frequency == 0.0) c.Text1Back[kFrequencyBox] = kEditorBoxZero;
    row(c.cmbOffset != p.OfsPrec, 1, &c.cmbOffsetBack);
    row(c.LED_ST != p.SterPrec, 1, nullptr);
    row(singleDiffers(power, p.PtTxPrec), 1, &c.Text1Back[kPowerBox]);
    if (power == 0.0) c.Text1Back[kPowerBox] = kEditorBoxZero;
    row(singleDiffers(number(c.Text1[kMiscLossBox], &c.Text1Back[kMiscLossBox]), p.AttSuppPrec), 1,
        &c.Text1Back[kMiscLossBox]);
    row(wholeDiffers(number(c.Text1[kDelayBox], &c.Text1Back[kDelayBox]), p.InDelayPrec), 1, &c.Text1Back[kDelayBox]);
    row(c.Text1[kAntennaBox] != p.AntennaPrec || Trimmed(c.Text1[kAntennaFolderBox]) != p.DirAntennaPrec, 1,
        &c.Text1Back[kAntennaBox]);
    // The stored gain is formatted as the box shows it and read back, so that the leftovers of
    // float arithmetic around the 2.14 do not count as an edit.
    const std::string storedGain =
        FormatNumber(static_cast<double>(p.GuadPrec) - kDbiOverDbd * p.daVIsoGainPrec, "#0.00");
    row(wholeDiffers(number(c.Text1[kGainBox], &c.Text1Back[kGainBox]), Val(storedGain)), 1, &c.Text1Back[kGainBox]);
    row(c.cmbPol != p.PolPrec, 1, &c.cmbPolBack);
    row(wholeDiffers(number(c.Text1[kRotationBox], &c.Text1Back[kRotationBox]), p.AzimutPrec), 1,
        &c.Text1Back[kRotationBox]);
    row(singleDiffers(number(c.Text1[kTiltBox], &c.Text1Back[kTiltBox]), p.TiltPrec), 1, &c.Text1Back[kTiltBox]);
    // A smaller move keeps the level 1 set by the frequency row above: from 100 MHz, 101.5 gives 1
    // and 103 gives 2. An unreadable frequency also gives 2.
    row(!frequency || std::fabs(*frequency - p.FrePrec) > kPathLossFrequencyStep + kFrequencyNoise, 2, nullptr);
    row(c.Combo1 != p.CanalePrec, 2, &c.Combo1Back);
    row(singleDiffers(number(c.Text1[kHeightBox], &c.Text1Back[kHeightBox]), p.AltTxPrec), 2, &c.Text1Back[kHeightBox]);
    // Compared in the displayed form, not in arc-seconds, so a difference too small for
    // FormatCoord to show is no edit.
    row(c.posta[0] != FormatCoord(p.LonPrec, 0), 2, &c.postaBack[0]);
    row(c.posta[1] != FormatCoord(p.LatPrec, 1), 2, &c.postaBack[1]);
    // An empty elevation is "not given", 0.
    const std::optional<double> elevation = BoxIsEmpty(c.posta[2]) ? std::optional<double>(0.0)
                                                                   : number(c.posta[2], &c.postaBack[2]);
    row(wholeDiffers(elevation, p.AltManPrec), 2, &c.postaBack[2]);
    // Comes last because the rows have already coloured these boxes as changed or plain.
    for (std::int32_t* back : refused) *back = kEditorBoxZero;

    // Save is available while something differs. Image4 and Image5 are the opposite, as their
    // handlers turn away unsaved edits.
    c.Image2 = level != 0;
    c.Image4 = level == 0;
    c.Image5 = level == 0;
    return level;
}

// Lists the numeric boxes for the checks. With ranged false each quantity is Unbounded, so a box
// is refused for its text and not for its limits; TempToArray asks that way first and with the
// limits later. The captions also serve as keys for TakesNumber.
std::vector<NumberBoxText> StationEditor::NumberBoxes(bool ranged) const {
    const StationEditorControls& c = controls;
    const auto q = [ranged](Quantity quantity) { return ranged ? quantity : Quantity::Unbounded; };
    return {{"TX Power", c.Text1[kPowerBox], q(Quantity::TxPower), false, BoxType::Single},
            {"Frequency", c.Text1[kFrequencyBox], q(FrequencyQuantityOf(ctx_.PrjService))},
            {"Elevation", c.posta[2], q(Quantity::GroundElevation), true, BoxType::Single},
            {"Study Radius", c.rdc, q(Quantity::StudyRadius), false, BoxType::Single},
            {"MiscLoss", c.Text1[kMiscLossBox], q(Quantity::Loss), false, BoxType::Single},
            {"Local Delay", c.Text1[kDelayBox], q(Quantity::LocalDelay), false, BoxType::Single},
            {"Gain", c.Text1[kGainBox], q(Quantity::AntennaGain), false, BoxType::Single},
            {"Rotation", c.Text1[kRotationBox], q(Quantity::Rotation), false, BoxType::Single},
            {"Tilt", c.Text1[kTiltBox], q(Quantity::Tilt), false, BoxType::Single},
            {"Height", c.Text1[kHeightBox], q(Quantity::AntennaHeight), false, BoxType::Single}};
}

// A caption that matches no box counts as accepted, so the names passed by the LostFocus handlers
// must stay identical to those in NumberBoxes.
bool StationEditor::TakesNumber(std::string_view caption) const {
    for (const NumberBoxText& box : NumberBoxes(true))
        if (box.caption == caption) return !BoxRefusal(box);
    return true;
}

// Longitude is looked at before latitude, and the first refusal is the one returned.
std::optional<std::string> StationEditor::PositionRefusal() const {
    for (int i = 0; i < 2; ++i) {
        const CoordinateBoxReading box = ReadCoordinateBox(kPositionCaptions[i], controls.posta[static_cast<std::size_t>(i)], i);
        if (box.Refused()) return box.refusal;
    }
    return std::nullopt;
}

// Commits the working record to slot im and returns whether it did. The caller must have run
// FormToTemp just before, because the checks read partly the boxes and partly the record, and the
// record is what gets stored. On false the slot's record is untouched and the edits remain in the
// boxes. On true the settings, the map labels and the height above sea level have followed the new
// values.
bool StationEditor::TempToArray(int im) {
    StationEditorControls& c = controls;
    UserInteraction& ui = ctx_.ui;
    // A box that holds no number is named before anything is checked or stored: the working
    // record read it leniently, and nothing of it may reach the slot.
    if (const std::optional<std::string> refusal = NotANumberMessage(NumberBoxes(false))) {
        ui.Message(*refusal);
        return false;
    }
    if (const std::optional<std::string> refusal = PositionRefusal()) {
        ui.Message(*refusal);
        return false;
    }
    if (Val(c.Text1[kPowerBox]) == 0) {
        ui.Message("Check TX Power value");
        return false;
    }
    if (Val(c.Text1[kFrequencyBox]) == 0) {
        ui.Message("Check Frequency value");
        return false;
    }
    // Each value is one a real station of the project's service can have.
    if (const std::optional<std::string> refusal = NotANumberMessage(NumberBoxes(true))) {
        ui.Message(*refusal);
        return false;
    }
    // What a project file cannot hold, or a study cannot use, is refused with its range.
    if (const std::optional<StationValueFault> fault = FindStationValueFault(WorkingNumbers(working))) {
        ui.Message(StationValueFaultMessage(*fault));
        return false;
    }
    // Runs before SetMatrixData, so slot im still holds its earlier contents while the terrain is
    // loaded. Image10_Click fills a new slot beforehand for this reason.
    if (!ctx_.MapDemLoaded) Call(hooks_.LoadDEM, "LoadDEM");

    // The question comes up just when the position moved, so a station already accepted outside
    // the map is not queried at each save. Positions exactly on 0 or on MapGridSize count as
    // inside.
    if (working.TLon != previous.LonPrec || working.TLat != previous.LatPrec) {
        const GridPoint at = GeoToPixel(ctx_.map, working.TLon, working.TLat);
        const double n = ctx_.map.MapGridSize;
        if (at.x > n || at.x < 0 || at.y < 0 || at.y > n) {
            if (ui.AskYesNo(kOutOfMap) != Answer::Yes) return false;
            if (ctx_.caches.MarkOutOfMap) ctx_.caches.MarkOutOfMap(im);
            // Makes the next commit call LoadDEM again.
            ctx_.MapDemLoaded = false;
        }
    }

    // Has to be read before TempToPrec, which replaces the baseline and with it the difference.
    // The caches are told of the change before the slot is rewritten; a level of -1, names alone,
    // leaves them as they are.
    const std::int16_t level = CheckChange();
    const int n = ctx_.map.MapGridSize;
    if (level == 1) {
        if (ctx_.caches.FieldChanged) ctx_.caches.FieldChanged(im, n);
    } else if (level == 2) {
        if (ctx_.caches.PathChanged) ctx_.caches.PathChanged(im, n);
    }
    TempToPrec();
    SetMatrixData(im);
    // Runs again so that colours and buttons are set against the new baseline.
    CheckChange();

    const StationRecord& s = ctx_.stations.Slot(im);
    // The first transmitter also provides the site and position kept in the settings, which is why
    // its commit ends with SaveINI.
    if (im == 0) {
        Settings& settings = ctx_.settings;
        settings.SiteLongitude = FormatCoord(s.TxLon, 0);
        settings.SiteLatitude = FormatCoord(s.TxLat, 1);
        settings.SiteSearch = s.TxSiteName;
        settings.SiteName = s.TxSiteName;
        Call(hooks_.StartDialogSiteChanged, "Initial Map Setting");
    }
    Call(hooks_.PlaceTxLabels, "PlaceTxLabels");

    // The typed or site elevation is a floor under the terrain.
    StationRecord& slot = ctx_.stations.Slot(im);
    float terrain = 0;
    if (hooks_.TerrainHeight) {
        try {
            terrain = hooks_.TerrainHeight(slot.TxLon, slot.TxLat);
        } catch (const std::exception& e) {
            ui.Message(std::string("TerrainHeight error... ") + e.what());
        }
    }
    // The higher of terrain and given elevation carries the mast: terrain 120, elevation 150 and
    // height 30 give 180, while terrain 200 gives 230. Terrain stays 0 when no hook is set or the
    // hook throws.
    const float ground = slot.TxGroundElev;
    slot.TxHeightAsl = slot.TxHeightAgl + (terrain >= ground ? terrain : ground);
    // The maximum is raised for a station above it and is not lowered here.
    if (slot.TxGroundElev > static_cast<float>(ctx_.DemMaxHeight))
        ctx_.DemMaxHeight = RoundTo<std::int32_t>(slot.TxGroundElev);

    if (im == 0) Call(hooks_.SaveINI, "SaveINI");
    // What is stored shows at once, not only after the next study.
    Call(hooks_.ShowTransmitters, "ShowTransmitters");
    return true;
}

// The qualified name reaches the free function; plain Ch2Freq would find this member, which hides
// it.
double StationEditor::Ch2Freq(std::string_view ch) const { return ::nebw::Ch2Freq(ch, ctx_.PrjService); }

// Hides the fields that depend on the service, then shows those of the current one: stereo and
// delay for RADIO, offset and channel for TV, delay and channel otherwise. Both lamps stay off
// outside RADIO, so FormToTemp then records the station as not stereo.
void StationEditor::ShowServiceFields(int im) {
    StationEditorControls& c = controls;
    c.OffsetShown = false;
    c.ChannelShown = false;
    c.LED_ST = false;
    c.LED_MO = false;
    c.StereoShown = false;
    c.DelayShown = false;
    const std::string& service = ctx_.PrjService;
    if (service == "RADIO") {
        c.StereoShown = true;
        const bool stereo = ctx_.stations.Slot(im).TxStereo;
        c.LED_ST = stereo;
        c.LED_MO = !stereo;
        c.DelayShown = true;
    } else if (service == "TV") {
        c.OffsetShown = true;
        // Stays hidden: a TV station carries no local delay.
        c.Text1[kDelayBox] = "0";
        c.ChannelShown = true;
    } else {
        c.DelayShown = true;
        c.ChannelShown = true;
    }
    ctx_.ui.Yield();
}

// ---- Opening ----

void StationEditor::ShowSlot(int im) {
    // The boxes are read back and the result becomes the baseline, so that what formatting rounds
    // away is not taken for an edit: a stored 98.10004 is shown as 98.100, and the baseline is
    // then 98.1. CheckChange comes last to set colours and buttons against it.
    ArrayToForm(im);
    FormToTemp();
    TempToPrec();
    CheckChange();
}

// After an antenna was chosen or viewed, the flag set by Image8_Click or Image9_Click is used up
// here or in Form_Activate, whichever runs first, and the boxes keep their unsaved edits.
// Otherwise the editor starts on the first transmitter.
void StationEditor::Form_Load() {
    if (Scelta_Ant_in_Corso) {
        Scelta_Ant_in_Corso = false;
        return;
    }
    controls.Text2 = "1";
    FormActivate();
}

void StationEditor::Form_Activate() {
    if (Scelta_Ant_in_Corso) {
        Scelta_Ant_in_Corso = false;
        return;
    }
    FormActivate();
}

void StationEditor::FormActivate() {
    StationSlots& stations = ctx_.stations;
    stations.TxCurrent = static_cast<std::int16_t>(ShownSlot());
    ShowSlot(stations.TxCurrent);
    // Set again after ShowSlot, so a slot just opened counts as saved whatever CheckChange made of
    // its values.
    controls.Image2 = false;
    controls.Image4 = true;
    controls.Image5 = true;
}

// ---- Moving between transmitters ----

void StationEditor::Command3_Click() {
    StationSlots& stations = ctx_.stations;
    stations.TxCurrent = static_cast<std::int16_t>(ShownSlot());
    if (stations.TxCurrent < 1) return;
    // Level -1 also asks, hence the test against 0 and not for a positive level. On No the edits
    // are dropped, since ShowSlot refills the boxes from the slot moved to.
    if (CheckChange() != 0 && ctx_.ui.AskYesNo(kSaveQuestion) == Answer::Yes) {
        FormToTemp();
        if (!TempToArray(stations.TxCurrent)) return;  // a refused commit keeps the edits on screen
    }
    stations.TxCurrent = static_cast<std::int16_t>(stations.TxCurrent - 1);
    controls.Text2 = std::to_string(stations.TxCurrent + 1);
    ShowSlot(stations.TxCurrent);
}

void StationEditor::Command5_Click() {
    StationSlots& stations = ctx_.stations;
    stations.TxCurrent = static_cast<std::int16_t>(ShownSlot());
    // TxLast is the index of the last transmitter in use: with TxLast at 2, slot 1 can move on and
    // slot 2 returns here.
    if (stations.TxCurrent > stations.TxLast - 1) return;
    if (CheckChange() != 0 && ctx_.ui.AskYesNo(kSaveQuestion) == Answer::Yes) {
        FormToTemp();
        if (!TempToArray(stations.TxCurrent)) return;
    }
    stations.TxCurrent = static_cast<std::int16_t>(stations.TxCurrent + 1);
    controls.Text2 = std::to_string(stations.TxCurrent + 1);
    ShowSlot(stations.TxCurrent);
}

void StationEditor::dbkpattern_Click() {
    if (CheckChange() != 0) {
        ctx_.ui.Message(kSaveFirst);
        return;
    }
    Call(hooks_.ShowErpTables, "ERP TABLE");
}

// ---- Field handlers ----

void StationEditor::Combo1_Click(const std::string& channel) {
    controls.Combo1 = channel;
    // Written straight into the box, so Text1_Change does not run; the working record takes the
    // new channel and frequency at the next FormToTemp, which comes before a commit.
    controls.Text1[kFrequencyBox] = FormatNumber(Ch2Freq(channel), "##,##0.000");
    CheckChange();
}

void StationEditor::cmbOffset_Click(int index) {
    controls.cmbOffset = ListIndex(index);
    CheckChange();
}

void StationEditor::cmbPol_Click(int index) {
    controls.cmbPol = ListIndex(index);
    CheckChange();
}

// Takes an edit into the working record and then regrades the form. A tilt outside -40 to +10
// brings the warning and returns before either step; both limits themselves pass.
void StationEditor::Text1_Change(int index) {
    if (index == kTiltBox) {
        const double tilt = Val(controls.Text1[kTiltBox]);
        if (tilt > kTiltHighest || tilt < kTiltLowest) {
            ctx_.ui.Message(kTiltWarning, "Warning");
            return;
        }
    }
    FormToTemp();
    CheckChange();
}

// Rewrites a usable number in the format of its box, so 98.1 in the frequency box becomes 98.100.
// The switch also supplies the caption by which TakesNumber finds the box and its limits.
void StationEditor::Text1_LostFocus(int index) {
    const char* pattern = nullptr;
    const char* field = "";
    switch (index) {
        case kFrequencyBox: pattern = "#0.000"; field = "Frequency"; break;
        case kPowerBox: pattern = "#0.0"; field = "TX Power"; break;
        case kMiscLossBox: pattern = "#0.0"; field = "MiscLoss"; break;
        case kTiltBox: pattern = "#0.0"; field = "Tilt"; break;
        case kHeightBox: pattern = "#0.0"; field = "Height"; break;
        case kDelayBox: pattern = "#0"; field = "Local Delay"; break;
        case kRotationBox: pattern = "#0"; field = "Rotation"; break;
        case kGainBox: pattern = "#0.00"; field = "Gain"; break;
        default: return;  // names, antenna and folder keep their text
    }
    std::string& text = controls.Text1.at(static_cast<std::size_t>(index));
    // Text the commit refuses (no number a box holds, one outside its quantity, or one its field
    // cannot keep) stays as typed, for the commit to refuse naming the box: a tidied text could be
    // cut by the box's length into a number the planner never typed.
    const std::optional<double> value = Number(text);
    if (!value || std::fabs(*value) > FLT_MAX || !FitsStationField(field, *value) || !TakesNumber(field)) return;
    const std::string tidy = FormatNumber(*value, pattern);
    if (tidy == text) return;
    text = tidy;
    Text1_Change(index);  // the rewritten text is a change like any other
}

void StationEditor::posta_GotFocus(int index) {
    (void)index;
    CheckChange();
}

// Indices 0 and 1 are longitude and latitude, 2 is the ground elevation. An elevation the commit
// would refuse stays as typed.
void StationEditor::posta_LostFocus(int index) {
    std::string& text = controls.posta.at(static_cast<std::size_t>(index));
    if (index == 2) {
        const std::optional<double> metres = Number(text);
        if (metres && std::fabs(*metres) <= FLT_MAX && FitsStationField("Elevation", *metres) && TakesNumber("Elevation"))
            text = FormatNumber(*metres, "#0.0");
    } else {
        text = NormaliseCoordText(text, index, ctx_.ui);
    }
    CheckChange();
}

// The radius is capped at once while typing: 7000 becomes 700. Text that is no number counts as 0
// for this test and stays in the box, where CheckChange marks it.
void StationEditor::rdc_Change() {
    if (Number(controls.rdc).value_or(0) > kMaxRadiusKm) controls.rdc = NumberText(kMaxRadiusKm);
    CheckChange();
}

void StationEditor::rdc_LostFocus() {
    const std::optional<double> km = Number(controls.rdc);
    if (!km || std::fabs(*km) > FLT_MAX || !FitsStationField("Study Radius", *km)) return;
    const std::string tidy = FormatNumber(*km, "#0");
    if (tidy == controls.rdc) return;
    controls.rdc = tidy;
    // Goes through rdc_Change so that the rewritten text is capped and compared like typed text.
    rdc_Change();
}

// Clicking a lamp puts it out and lights the other, so the pair works as a switch. CheckChange and
// FormToTemp look at LED_ST alone.
void StationEditor::LED_MO_Click() {
    controls.LED_MO = false;
    controls.LED_ST = true;
    CheckChange();
}

void StationEditor::LED_ST_Click() {
    controls.LED_ST = false;
    controls.LED_MO = true;
    CheckChange();
}

// ---- Transmitter list commands ----

void StationEditor::ClearSlotCaches(int slot) {
    if (ctx_.caches.Clear) ctx_.caches.Clear(slot);
}

// Copies the record, the antenna tables and the cached results together, so that results stay with
// the transmitter they were computed for. The index must be at least 1, and a run of slots has to
// be moved in rising order, or a slot is overwritten before it has been copied.
void StationEditor::MoveSlotDown(int from) {
    const int to = from - 1;
    StationSlots& stations = ctx_.stations;
    stations.Slot(to) = stations.Slot(from);
    stations.Pattern(to) = stations.Pattern(from);
    if (ctx_.caches.Move) ctx_.caches.Move(from, to);
}

void StationEditor::Image10_Click() {
    StationSlots& stations = ctx_.stations;
    // TxLast is an index, so the slots are full when it reaches kMaxTransmitters - 1.
    if (stations.TxLast >= kMaxTransmitters - 1) return;
    if (CheckChange() != 0) {
        ctx_.ui.Message(kSaveFirst);
        return;
    }
    // The copy is of the transmitter on screen, whatever a study or the map left in TxCurrent.
    const int source = ShownSlot();
    const std::int16_t lastBefore = stations.TxLast;
    stations.TxLast = static_cast<std::int16_t>(stations.TxLast + 1);
    stations.TxCurrent = stations.TxLast;
    // The slot may hold the results of a transmitter removed earlier in the run. It starts as the
    // copy it will become, so that the terrain loaded while it is stored never reads a position
    // left there by an earlier transmitter or by none.
    ClearSlotCaches(stations.TxCurrent);
    stations.Slot(stations.TxCurrent) = stations.Slot(source);
    // Its antenna tables too: loading the source's pattern text writes only the entries that
    // pattern holds, and the copy must compute as its source does, with nothing of the earlier
    // transmitter left in the tables.
    stations.Pattern(stations.TxCurrent) = stations.Pattern(source);
    // Making the source's values both working record and baseline lets the commit below see no
    // edit and no moved position: it asks nothing about the map and reports no change to the
    // caches just cleared.
    ArrayToForm(source);
    FormToTemp();
    TempToPrec();
    // On a refusal the count and the selection go back. What was copied then lies beyond TxLast
    // and is overwritten when a transmitter is next added.
    if (!TempToArray(stations.TxCurrent)) {
        stations.TxLast = lastBefore;
        stations.TxCurrent = static_cast<std::int16_t>(source);
        ShowSlot(source);
        return;
    }
    controls.Text2 = std::to_string(stations.TxCurrent + 1);
    ctx_.ui.Yield();
    // The copy was stored under the source's station name. Emptying the boxes afterwards makes
    // them differ from that baseline, unless the source had no name, so Save lights up and the
    // planner can name the new station.
    working.TStatName.clear();
    controls.cmbStation.clear();
    controls.txt_StatName.clear();
    CheckChange();
}

void StationEditor::Image11_Click() {
    StationSlots& stations = ctx_.stations;
    // One transmitter has to remain, so the last one left cannot be deleted.
    if (stations.TxLast == 0) return;
    if (ctx_.ui.AskYesNo("Tx n. " + controls.Text2 + " will be deleted. Are you sure?", "Warning") != Answer::Yes)
        return;
    const int r = ShownSlot();
    // With slots 0 to 3 in use and slot 1 deleted, 2 moves to 1 and 3 to 2; TxLast falls from 3 to
    // 2 and the caches of slot 3 are freed. Deleting the highest slot moves nothing.
    for (int i = r + 1; i <= stations.TxLast; ++i) MoveSlotDown(i);
    stations.TxLast = static_cast<std::int16_t>(stations.TxLast - 1);
    Call(hooks_.chkf7, "chkf7");
    if (ctx_.caches.Free) ctx_.caches.Free(stations.TxLast + 1);
    // The transmitter before the deleted one is shown next, or slot 0 when the first was deleted.
    stations.TxCurrent = static_cast<std::int16_t>(r > 0 ? r - 1 : 0);
    controls.Text2 = std::to_string(stations.TxCurrent + 1);
    // With the buttons set for the slot now shown, not for the edits of the removed one.
    ShowSlot(stations.TxCurrent);
}

std::optional<std::string> StationEditor::NormalisePositions() {
    // A box that holds no coordinate stays as typed, for the command to refuse by its name.
    std::optional<std::string> first;
    for (std::size_t i = 0; i < 2; ++i) {
        std::optional<std::string> refusal = TidyCoordinateBox(kPositionCaptions[i], controls.posta[i], static_cast<int>(i));
        // Both boxes are tidied even when the longitude is refused, but the first refusal is the
        // one returned.
        if (!first) first = std::move(refusal);
    }
    return first;
}

void StationEditor::Image2_Click() {
    // The refusal is ignored here because TempToArray tests the positions again and reports it, so
    // the planner is told once.
    NormalisePositions();
    // Dropped and hidden before the commit, so that no protection result from the earlier
    // parameters remains beside the new ones. This also happens when the commit is then refused.
    ctx_.protection.Drop();
    Call(hooks_.ProtectionResultHidden, "Store parameters");
    StationSlots& stations = ctx_.stations;
    stations.TxCurrent = static_cast<std::int16_t>(ShownSlot());
    FormToTemp();
    // A refused commit leaves the edits marked as changed, ready to be put right.
    if (TempToArray(stations.TxCurrent)) TempToPrec();
    CheckChange();
}

void StationEditor::Image3_Click() {
    StationSlots& stations = ctx_.stations;
    stations.TxCurrent = static_cast<std::int16_t>(ShownSlot());
    if (CheckChange() != 0) {
        if (ctx_.ui.AskYesNo(kSaveQuestion) == Answer::Yes) {
            FormToTemp();
            if (!TempToArray(stations.TxCurrent)) return;  // stays open on the refused edits
        } else {
            // On No the stored values return to the boxes and the working record, so the dropped
            // edits are gone before the editor is hidden.
            ArrayToForm(stations.TxCurrent);
            FormToTemp();
        }
    }
    Call(hooks_.HideEditor, "Exit");
    Call(hooks_.chkf7, "chkf7");
}

void StationEditor::Image4_Click() {
    if (CheckChange() != 0) {
        ctx_.ui.Message(kSaveFirst);
        return;
    }
    NormalisePositions();
    Call(hooks_.chkf7, "chkf7");
    Call(hooks_.ShowStudySettings, "View Study Mask");
    Call(hooks_.HideEditor, "View Study Mask");
}

// Writes the view from the boxes and not from the slot, so unsaved edits are included. The button
// is off while this runs, and each way out has to switch it on again, a new early return included.
void StationEditor::Image1_Click() {
    controls.Image1 = false;
    if (const std::optional<std::string> refusal = NormalisePositions()) {
        ctx_.ui.Message(*refusal);
        controls.Image1 = true;
        return;
    }
    // Read as the boxes now show them: each holds a coordinate, or the view is refused by its name.
    const CoordinateBoxReading lonBox = ReadCoordinateBox(kPositionCaptions[0], controls.posta[0], 0);
    const CoordinateBoxReading latBox = ReadCoordinateBox(kPositionCaptions[1], controls.posta[1], 1);
    if (lonBox.Refused() || latBox.Refused()) {
        ctx_.ui.Message(lonBox.Refused() ? lonBox.refusal : latBox.refusal);
        controls.Image1 = true;
        return;
    }
    // Arc-seconds to degrees: 45000 gives 12.5.
    const double lon = lonBox.seconds / 3600;
    const double lat = latBox.seconds / 3600;
    const NumberBoxText heightBox{"Height", controls.Text1[kHeightBox], Quantity::AntennaHeight, false, BoxType::Single};
    if (const std::optional<std::string> refusal = BoxRefusal(heightBox)) {
        ctx_.ui.Message(*refusal);
        controls.Image1 = true;
        return;
    }
    // Dereferenced without a test because BoxRefusal has just accepted the same box.
    const double height = *BoxValue(heightBox);
    try {
        const std::string path = WriteStationViewFile(ctx_.AppPath, controls.Text1[kSiteNameBox], lon, lat, height);
        if (!OpenExportedFile(ctx_.ui, path)) ctx_.ui.Message("Unable to open " + path);
    } catch (const std::exception& e) {
        ctx_.ui.Message(e.what());
    }
    controls.Image1 = true;
}

void StationEditor::Image8_Click() {
    // Set before the dialog opens, so that a Form_Load or Form_Activate that follows keeps the
    // edits on screen instead of showing the slot again.
    Scelta_Ant_in_Corso = true;
    UserInteraction& ui = ctx_.ui;
    const auto chosen = ui.ChooseOpenFile("Load Antenna", previous.DirAntennaPrec, {{"File PAT", {"*.PAT", "*.pat"}}});
    if (!chosen) return;
    try {
        const std::string& path = *chosen;
        // "/data/ant/YAGI.pat" gives the folder "/data/ant" and, without its last four characters,
        // the name "YAGI". A file name of four characters or fewer gives an empty name.
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        FixAntennaFileNames(folder, ui);
        const std::string name = Trimmed(file.size() > 4 ? file.substr(0, file.size() - 4) : std::string());
        StationSlots& stations = ctx_.stations;
        StationRecord& scratch = stations.Slot(kAntennaScratchSlot);
        // A file that cannot be used has been reported: the editor stays on the antenna it had,
        // and the slot it shows keeps the pattern it had.
        const StationRecord kept = scratch;
        scratch.TxAntennaName = name;
        scratch.TxAntennaDir = folder;
        // Replaces the pattern text of the earlier antenna, which would otherwise stand beside the
        // new name.
        scratch.TxPatternText = kPatternNotLoaded;
        if (LoadAntenna(stations, kAntennaScratchSlot, ctx_.AppPath, ctx_.MpActive, ui) == AntennaLoadResult::Failed) {
            scratch = kept;
            return;
        }
        // The new antenna goes to the working record and the boxes, while the slot shown changes
        // at the commit. Its pattern text stays in the scratch slot until the next FormToTemp
        // fetches it.
        working.TDirAntenna = folder;
        working.TAntenna = name;
        working.TGuad = ToSingle(scratch.TxGain);
        working.TdbKIsoGain = scratch.TxGainIsDbi;
        controls.Text1[kAntennaBox] = working.TAntenna;
        controls.Text1[kAntennaFolderBox] = folder;
        controls.Text1[kGainBox] = NumberText(scratch.TxGain - kDbiOverDbd * scratch.TxGainIsDbi);
        CheckChange();
    } catch (const std::exception& e) {
        ui.Message(std::string("Loading Antenna...") + e.what());
    }
}

void StationEditor::Image9_Click() {
    Scelta_Ant_in_Corso = true;
    // Loads the antenna being edited, so the pattern window shows the one in the editor whether or
    // not it has been saved.
    LoadAntenna(ctx_.stations, kAntennaScratchSlot, ctx_.AppPath, ctx_.MpActive, ctx_.ui);
    if (hooks_.ShowAntennaPattern) hooks_.ShowAntennaPattern(kAntennaScratchSlot);
}

// ---- Stations and sites files ----

namespace {

// A list index from a stored field; anything but 0, 1 or 2 shows the first choice.
int StoredListIndex(std::string_view field) {
    const double v = Val(field);
    // Tested against 1 and 2 and not clamped: a stored 7 gives 0 here, where ListIndex would give
    // 2.
    return v == 1 || v == 2 ? static_cast<int>(v) : 0;
}

// floor goes down for negative numbers too: 12.7 gives 12 and -0.5 gives -1.
std::string WholeBelow(std::string_view field) { return NumberText(std::floor(Val(field))); }

}  // namespace

void StationEditor::Image5_Click() {
    UserInteraction& ui = ctx_.ui;
    // The saved line is built from the slot, with only the name taken from the box, so edits have
    // to be stored in the slot first.
    if (CheckChange() != 0) {
        ui.Message(kSaveFirst);
        return;
    }
    const std::string name = UpperCaseName(Trimmed(controls.txt_StatName));
    if (name.empty()) {
        ui.Message("Give a name to station");
        return;
    }
    controls.Image5 = false;
    NormalisePositions();
    StationSlots& stations = ctx_.stations;
    stations.TxCurrent = static_cast<std::int16_t>(ShownSlot());
    // The clock is read once for both texts, so a save around midnight cannot pair the date of one
    // day with the time of another.
    const std::time_t now = std::time(nullptr);
    const std::string line = StationLineText(ctx_.PrjService, name, stations.Slot(stations.TxCurrent),
                                             StationSaveDate(now), StationSaveTime(now));
    try {
        if (SaveStationLine(ctx_.settings.DbStationPath, name, line, ui)) Call(hooks_.FillStationList, "FillStationList");
    } catch (const std::exception& e) {
        ui.Message(e.what());
    }
    controls.Image5 = true;
}

void StationEditor::cmbStation_Click() {
    UserInteraction& ui = ctx_.ui;
    StationPick pick;
    try {
        pick = PickStation(ctx_.settings.DbStationPath, controls.cmbStation, ctx_.PrjService);
    } catch (const std::exception& e) {
        ui.Message(e.what());
        return;
    }
    // A name not found and a station of another service both end before LoadStationFields, so the
    // boxes keep the station they show.
    if (pick.kind == StationPick::NotFound) return;
    if (pick.kind == StationPick::OtherService) {
        ui.Message("Current service is [" + ctx_.PrjService + "]. Selected Station is set for different service [" +
                   pick.fields[0] + "]");
        return;
    }
    LoadStationFields(pick.fields);
}

// Fills the boxes from one line of the stations file; f must hold at least the fields 0 to 21. The
// slot and the baseline are not touched, so whatever differs from the stored transmitter is marked
// as an edit and waits for a save. The SetText1 calls run FormToTemp on a mixture of old and new
// boxes, and the call at the end brings the working record into agreement.
void StationEditor::LoadStationFields(const std::vector<std::string>& f) {
    StationEditorControls& c = controls;
    c.cmbStation = Trimmed(c.cmbStation);
    c.txt_StatName = UpperCaseName(c.cmbStation);
    SetText1(kSiteNameBox, Trimmed(f[2]));
    c.Combo2 = Trimmed(f[2]);
    // The positions are read as plain numbers of arc-seconds and shown in the form of the boxes.
    c.posta[0] = FormatCoord(Val(f[3]), 0);
    c.posta[1] = FormatCoord(Val(f[4]), 1);
    c.posta[2] = f[5];
    c.rdc = f[6];
    rdc_Change();
    SetText1(kBroadcasterBox, Trimmed(f[7]));
    SetText1(kFrequencyBox, FormatNumber(Val(f[8]), "##,##0.000"));
    c.Combo1 = f[9];
    c.FrequencyEnabled = c.Combo1 == "FM";
    cmbOffset_Click(StoredListIndex(f[10]));
    SetText1(kPowerBox, f[11]);
    SetText1(kMiscLossBox, FormatNumber(Val(f[12]), "#0.0"));
    // The stereo field counts for RADIO alone; for another service both lamps stay off.
    const bool radio = f[0] == "RADIO";
    c.LED_ST = radio && ReadsAsStereo(f[13]);
    c.LED_MO = radio && !c.LED_ST;
    SetText1(kDelayBox, WholeBelow(f[14]));
    SetText1(kAntennaFolderBox, f[15]);
    SetText1(kAntennaBox, Trimmed(f[16]));
    // The station's own antenna, so that its gain is shown in its own unit and stored with it.
    StationRecord& scratch = ctx_.stations.Slot(kAntennaScratchSlot);
    scratch.TxAntennaName = c.Text1[kAntennaBox];
    scratch.TxAntennaDir = c.Text1[kAntennaFolderBox];
    scratch.TxPatternText = kPatternNotLoaded;
    LoadAntenna(ctx_.stations, kAntennaScratchSlot, ctx_.AppPath, ctx_.MpActive, ctx_.ui);
    // A missing file has been said and replaced by the isotropic pattern: the boxes name what is
    // loaded, so that the commit stores that name with that pattern.
    SetText1(kAntennaFolderBox, scratch.TxAntennaDir);
    SetText1(kAntennaBox, scratch.TxAntennaName);
    // Has to follow LoadAntenna, since the unit of the stored gain is known from the loaded
    // antenna: 12.14 with TxGainIsDbi at 1 is shown as 10.00.
    SetText1(kGainBox, FormatNumber(Val(f[17]) - kDbiOverDbd * scratch.TxGainIsDbi, "#0.00"));
    cmbPol_Click(StoredListIndex(f[18]));
    SetText1(kRotationBox, WholeBelow(f[19]));
    SetText1(kTiltBox, FormatNumber(Val(f[20]), "#0.0"));
    SetText1(kHeightBox, FormatNumber(Val(f[21]), "#0.0"));
    FormToTemp();
    CheckChange();
}

void StationEditor::Combo2_Click() {
    UserInteraction& ui = ctx_.ui;
    const std::string& path = ctx_.settings.DbSitePath;
    if (!FileExists(path)) {
        ui.Message("Unable to find site's dBase " + path);
        return;
    }
    try {
        if (const std::optional<SiteRecord> site = FindSite(path, controls.Combo2)) {
            // The reader took only sites whose positions read.
            if (hooks_.SetProbePoint)
                hooks_.SetProbePoint(CoordinateField(site->Longitude, 0).value_or(0),
                                     CoordinateField(site->Latitude, 1).value_or(0));
            controls.posta[0] = site->Longitude;
            controls.posta[1] = site->Latitude;
            controls.posta[2] = site->Elevation;
            // Set after the position boxes, because a changed name runs FormToTemp and the working
            // record should then read the new position. With the name unchanged nothing runs here,
            // and the CheckChange at the end marks the new position.
            SetText1(kSiteNameBox, Trimmed(site->Name));
        }
    } catch (const std::exception& e) {
        ui.Message(e.what());
    }
    CheckChange();
}

void StationEditor::Image6_Click() {
    UserInteraction& ui = ctx_.ui;
    // The boxes are tidied first but the refusal is held back, so that an empty box gets its own
    // message below.
    const std::optional<std::string> positionRefusal = NormalisePositions();
    StationEditorControls& c = controls;
    if (c.posta[0].empty()) return ui.Message("Longitude field not valid");
    if (c.posta[1].empty()) return ui.Message("Latitude field not valid");
    // The site file stores only a coordinate its reader takes back.
    if (positionRefusal) return ui.Message(*positionRefusal);
    if (Trimmed(c.Text1[kSiteNameBox]).empty()) return ui.Message("Site Name not valid");
    const SiteElevationField elevation = SiteElevationFromBox("Elevation", c.posta[2]);
    if (elevation.Refusal) return ui.Message(*elevation.Refusal);
    c.Image6 = false;
    const std::string name = UpperCaseName(Trimmed(c.Text1[kSiteNameBox]));
    try {
        // The site is saved from the boxes and needs no commit of the station. Lists, markers and
        // name box follow only when AddSite reports success, and the button is switched on again
        // in either case.
        if (AddSite(ctx_.settings.DbSitePath, name, c.posta[0], c.posta[1], elevation.Text, ui)) {
            Call(hooks_.RefillSiteLists, "AddSite");
            Call(hooks_.DrawSiteMarkers, "DrawSiteMarkers");
            SetText1(kSiteNameBox, name);
            c.Combo2 = name;
        }
    } catch (const std::exception& e) {
        ui.Message(e.what());
    }
    c.Image6 = true;
    ui.Yield();
}

}  // namespace nebw
