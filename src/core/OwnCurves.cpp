// The own-curve model: its table file, the lookup and the table's derivation from P.1546.

#include "core/OwnCurves.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/FileHelpers.h"
#include "core/Numeric.h"
#include "core/NumberText.h"
#include "core/P1546Curves.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

namespace nebw {

namespace {

// The decimal number a single stands for: its shortest round-trip text, read back as a double.
double SingleAsDecimal(float value) {
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, value);
    double decimal = value;
    std::from_chars(buf, written.ptr, decimal);
    return decimal;
}

// Lines 1..6 and 7..12 of the file.
constexpr std::array<int, 2> kFileCurveSets = {kOwnCurveSetBelow450, kOwnCurveSetFrom450};
constexpr int kFileLines = static_cast<int>(kFileCurveSets.size() * kOwnCurveHeights.size());

// Text of one field of the file: fixed, two decimals, never "-0.00".
std::string LossText(double loss) {
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, loss, std::chars_format::fixed, 2);
    std::string text(buf, written.ptr);
    if (text == "-0.00") text = "0.00";
    return text;
}

}  // namespace

// --- The table --------------------------------------------------------------------------------------

void OwnCurveTable::Set(int heightClass, int column, int curveSet, float value) {
    values_[Index(heightClass, column, curveSet)] = SingleAsDecimal(value);
}

// --- The lookup -------------------------------------------------------------------------------------

float NEBCurve(const OwnCurveTable& table, const OwnCurveStation& station, double Heq, double altp2, double dis) {
    // Height: the transmitter's above the path's mean terrain, or the receiver's when that is higher
    // (a receiver on a mountain).
    const double meanTerrain = static_cast<double>(station.TxHeightAsl) - Heq;
    const double rxHeight = altp2 - meanTerrain;
    double h = rxHeight > Heq ? rxHeight : Heq;
    if (!(h >= 0)) h = 0;

    int i1 = 1, i2 = 1;
    double w = 1;
    if (h >= kOwnCurveHeights.front()) {
        i1 = i2 = static_cast<int>(kOwnCurveHeights.size());
        for (std::size_t k = 0; k + 1 < kOwnCurveHeights.size(); ++k) {
            const double lower = kOwnCurveHeights[k], upper = kOwnCurveHeights[k + 1];
            if (h <= upper) {
                i1 = static_cast<int>(k) + 1;
                i2 = i1 + 1;
                // Linear in metres: 1 at the lower class height, 0 at the upper one.
                w = (upper - h) / (upper - lower);
                break;
            }
        }
    }

    int c = 0;
    double x = 0;
    const double steps = dis / kOwnCurveStep;
    if (steps >= kOwnCurveFileColumns) {
        c = kOwnCurveFileColumns;
    } else if (steps > 0) {
        c = static_cast<int>(std::floor(steps));
        x = steps - c;
    }

    const int s = station.TxFreqMHz < 450 ? kOwnCurveSetBelow450 : kOwnCurveSetFrom450;

    const double S1 = table.T(i1, c, s) + x * (table.T(i1, c + 1, s) - table.T(i1, c, s));
    const double S2 = table.T(i2, c, s) + x * (table.T(i2, c + 1, s) - table.T(i2, c, s));
    return static_cast<float>(S2 + w * (S1 - S2));
}

// --- The file ---------------------------------------------------------------------------------------

namespace {

// Twelve lines of 30 losses below free space. Every line fills cells of the table, so a damaged one refuses the
// file; so does a 31st field (a decimal comma parts a number in two and moves every later one) and
// a line after the twelfth that is not blank (a line written twice moves every later class).
const TableLayout& OwnCurveLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "own-curve table";
        layout.onDamaged = OnDamagedLine::Refuse;
        std::vector<TableFieldSpec> losses(static_cast<std::size_t>(kOwnCurveFileColumns),
                                           QuantityField("loss", Quantity::PathLoss));
        layout.kinds = {DelimitedLine("curve", ',', std::move(losses))};
        layout.kindOf = [](std::string_view line, int number) {
            if (number <= kFileLines) return 0;
            return TrimBlanks(line, " \t").empty() ? kTableSkip : kTableDamaged;
        };
        return layout;
    }();
    return made;
}

bool FillTable(const TableRead& read, OwnCurveTable& table) {
    if (read.Refused() || static_cast<int>(read.records.size()) != kFileLines) return false;
    OwnCurveTable filled = table;
    for (const TableRecord& r : read.records) {
        const int line = r.line - 1;
        const int curveSet = kFileCurveSets[static_cast<std::size_t>(line) / kOwnCurveHeights.size()];
        const int heightClass = line % static_cast<int>(kOwnCurveHeights.size()) + 1;
        for (int column = 1; column <= kOwnCurveFileColumns; ++column)
            filled.Set(heightClass, column, curveSet, static_cast<float>(r.Number(static_cast<std::size_t>(column - 1))));
    }
    table = filled;
    return true;
}

}  // namespace

bool ReadOwnCurveText(std::string_view text, OwnCurveTable& table) {
    return FillTable(ReadTableBytes(text, OwnCurveLayout(), kOwnCurvesFileName), table);
}

OwnCurvesLoad LoadCurves(const std::string& appPath, const std::string& propModelName, OwnCurveTable& table,
                         UserInteraction& ui) {
    if (propModelName != kOwnCurvesModelName) return OwnCurvesLoad::NotRequested;
    const std::string path = JoinPath(appPath, kOwnCurvesFileName);
    if (!FileExists(path) && !FolderExists(path)) {
        ui.Message(kOwnCurvesMissingMessage);
        return OwnCurvesLoad::Missing;
    }
    // A file that cannot serve as the table is as good as none; the user is told which file.
    const TableRead read = ReadTableFile(path, OwnCurveLayout());
    if (FillTable(read, table)) return OwnCurvesLoad::Loaded;
    ui.Message(read.Refused() ? read.refusal : FileNotCorrectMessage(path));
    return OwnCurvesLoad::Missing;
}

OwnCurvesLoad LoadCurvesOrFallBack(const std::string& appPath, PropagationSettings& prop, OwnCurveTable& table,
                                   UserInteraction& ui, std::uint64_t* loads) {
    const OwnCurvesLoad result = LoadCurves(appPath, prop.PropModelName, table, ui);
    if (result == OwnCurvesLoad::Loaded && loads) ++*loads;
    if (result == OwnCurvesLoad::Missing) {
        prop.PropModelName = kOwnCurvesFallback.PropModelName;
        prop.PropTimePercent = kOwnCurvesFallback.PropTimePercent;
        prop.PropLocationPercent = kOwnCurvesFallback.PropLocationPercent;
        prop.PropClutter = kOwnCurvesFallback.PropClutter;
    }
    return result;
}

// --- Derivation from P.1546 -------------------------------------------------------------------------

std::string DeriveOwnCurvesFromP1546(const P1546CurveTable& curves, const std::array<double, 2>& setFreqMHz) {
    for (double f : setFreqMHz)
        if (!(f >= 30 && f <= 4000)) throw std::invalid_argument("frequency outside the P.1546 range 30..4000 MHz");
    // The class heights are nominal heights of the curves, and 10..200 km are nominal distances;
    // 210..290 km fall between the 25 km steps and are interpolated in log distance, and a set
    // frequency other than 100, 600 or 2000 MHz in log frequency, as the Recommendation does.
    constexpr double kTimePercent = 50;
    std::string text;
    for (std::size_t set = 0; set < setFreqMHz.size(); ++set) {
        for (double h1 : kOwnCurveHeights) {
            for (int column = 1; column <= kOwnCurveFileColumns; ++column) {
                const double d = column * kOwnCurveStep / 1000;
                const double Efs = 106.9 - 20 * Log10(d);  // free space, 1 kW e.r.p.
                const double E = P1546CurveField(curves, kP1546Land, h1, NominalDistances(d), d, setFreqMHz[set],
                                                 MaxFieldStrength(kTimePercent, d, 0), kTimePercent);
                // The curve field never exceeds free space; extrapolation below 100 MHz could.
                text += LossText(std::max(0.0, Efs - E));
                text += column < kOwnCurveFileColumns ? "," : "\r\n";
            }
        }
    }
    return text;
}

}  // namespace nebw
