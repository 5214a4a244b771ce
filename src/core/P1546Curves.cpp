// P.1546-6 curve table: the file, the brackets and the interpolations of Annex 5 §§2-8.

#include "core/P1546Curves.h"

#include <charconv>
#include <cmath>

#include "core/Geodesy.h"
#include "core/Numeric.h"
#include "core/P1546Corrections.h"
#include "core/TextFile.h"

namespace nebw {

namespace {

// The four runs give 20 + 16 + 10 + 32 = 78 values, exactly the array size. A changed step needs a
// matching kP1546Distances, and the order must stay that of the table rows, since a bracket's
// indices are used as row numbers.
std::array<double, kP1546Distances> MakeNominalDistances() {
    std::array<double, kP1546Distances> d{};
    int i = 0;
    for (int km = 1; km <= 20; ++km) d[i++] = km;
    for (int km = 25; km <= 100; km += 5) d[i++] = km;
    for (int km = 110; km <= 200; km += 10) d[i++] = km;
    for (int km = 225; km <= 1000; km += 25) d[i++] = km;
    return d;
}

// One item of the curve file: blanks, tabs and line breaks before the number are skipped, then the
// longest number is taken; 0 when the item does not start with one.
double ItemValue(std::string_view item) {
    std::size_t b = 0;
    while (b < item.size() && (item[b] == ' ' || item[b] == '\t' || item[b] == '\r' || item[b] == '\n'))
        ++b;
    // from_chars does not accept a leading plus sign.
    if (b < item.size() && item[b] == '+') ++b;
    double value = 0;
    const char* first = item.data() + b;
    const auto res = std::from_chars(first, item.data() + item.size(), value);
    // from_chars also accepts words such as inf and nan. The finite test turns those into 0, so
    // they cannot spread through the interpolations.
    return res.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

}  // namespace

// --- The curve table ------------------------------------------------------------------------------

P1546CurveTable ParseP1546CurveTable(std::string_view text, int* numbersRead) {
    P1546CurveTable table;
    int count = 0;
    std::size_t pos = 0;
    while (count < P1546CurveTable::kFileNumbers && pos <= text.size()) {
        const std::size_t comma = text.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        const std::string_view item = text.substr(pos, end - pos);
        // A file ends with its last number; whatever blank text follows is no item.
        if (comma == std::string_view::npos && item.find_first_not_of(" \t\r\n") == std::string_view::npos)
            break;
        // The running count alone places a number. Number 1234 (from 0) is item 4 of row 123,
        // which is block 1, row 45: frequency index 0, curve index 1, column 3.
        const int within = count % 10;  // 0 = the row's distance
        if (within > 0) {
            const int row = count / 10;
            const int block = row / kP1546Distances;
            table.Set(block / 8, block % 8, row % kP1546Distances, within - 1,
                      static_cast<float>(ItemValue(item)));
        }
        // Distances and items read as 0 count too, because a skipped one would shift every later
        // number to a wrong place.
        ++count;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (numbersRead) *numbersRead = count;
    return table;
}

std::shared_ptr<const P1546CurveTable> LoadP1546CurveTable(const std::string& appPath) {
    const auto bytes = ReadFileBytes(JoinPath(appPath, "c1546.txt"));
    if (!bytes) throw FileError("File not found");
    int count = 0;
    auto table = std::make_shared<P1546CurveTable>(ParseP1546CurveTable(*bytes, &count));
    // A short file would leave entries at 0, which later steps could not tell from a field of 0
    // dB, so the whole table is refused. The parser stops at kFileNumbers, so the count cannot be
    // larger.
    if (count < P1546CurveTable::kFileNumbers) throw FileError("Input past end of file");
    return table;
}

// --- Nominal values and brackets -------------------------------------------------------------------

const std::array<double, kP1546Distances>& P1546NominalDistances() {
    // Built on the first call. The language makes this initialisation safe when several threads
    // arrive together.
    static const std::array<double, kP1546Distances> distances = MakeNominalDistances();
    return distances;
}

// The list must be ascending and hold at least two entries. Callers recognise an exact hit by
// equal bounds and then skip the interpolation, whose divisor would be log 1 = 0.
ValueBracket FindDistanceBracket(std::span<const double> p, double x) {
    const int n = static_cast<int>(p.size()) - 1;
    // Above the list the last pair is returned, below it the first pair, so the callers'
    // interpolation formulas extrapolate without a special case.
    if (x > p[n]) return {p[n - 1], p[n], n - 1, n};
    // Written so that a NaN takes this branch too and never indexes outside the list.
    if (!(x >= p[0])) return {p[0], p[1], 0, 1};
    int lo = 0, hi = n;
    while (lo <= hi) {
        const int mid = static_cast<int>(RoundHalfEven((lo + hi) / 2.0));
        if (p[mid] == x) return {x, x, mid, mid};
        if (p[mid] < x)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // The search ends with hi one below lo and x strictly between their values: 22 km gives 20 and
    // 25 km at indices 19 and 20.
    return {p[hi], p[lo], hi, lo};
}

ValueBracket NominalDistances(double d) { return FindDistanceBracket(P1546NominalDistances(), d); }

// Warm and cold sea share one 50 % curve, so the sea choice matters for the other two times only.
// A time other than 50 or 10 selects the 1 % curve.
int P1546CurveIndex(int pathKind, int nominalTime, P1546SeaCurves sea) {
    if (pathKind == kP1546Land) return nominalTime == 50 ? 0 : nominalTime == 10 ? 1 : 2;
    if (nominalTime == 50) return 3;
    const int base = sea == P1546SeaCurves::Warm ? 6 : 4;
    return nominalTime == 10 ? base : base + 1;
}

// --- Curve evaluation ------------------------------------------------------------------------------

double MaxFieldStrength(double t, double dland, double dsea) {
    const double d = dland + dsea;
    const double Efs = 106.9 - 20 * Log10(d);
    // The enhancement vanishes at t = 50, where the logarithm is 0. An all-sea path of 100 km at t
    // = 1 gains about 4.0 dB over the free-space 66.9.
    const double Ese = 2.38 * (1 - std::exp(-d / 8.94)) * Log10(50 / t);
    // A path of length 0 has no sea share.
    return d > 0 ? Efs + Ese * dsea / d : Efs;
}

double TabulatedField(const P1546CurveTable& table, int freqIndex, int curveIndex, int column,
                      double dInf, double dSup, int rowInf, int rowSup, double d) {
    const double Einf = table.T(freqIndex, curveIndex, rowInf, column);
    const double Esup = table.T(freqIndex, curveIndex, rowSup, column);
    // For 22 km between the 20 and 25 km rows the weight of the upper row is log 1.1 / log 1.25,
    // about 0.43.
    if (dSup != dInf) return Einf + (Esup - Einf) * Log10(d / dInf) / Log10(dSup / dInf);
    return Esup;
}

double InterpolateHeight(const P1546CurveTable& table, int freqIndex, int curveIndex, double h1,
                         double dInf, double dSup, int rowInf, int rowSup, double d, double Emax) {
    const ValueBracket h = FindDistanceBracket(kP1546NominalHeights, h1);
    const double Esup = TabulatedField(table, freqIndex, curveIndex, h.upperIndex, dInf, dSup, rowInf, rowSup, d);
    double E = Esup;
    if (h.upper != h.lower) {
        const double Einf = TabulatedField(table, freqIndex, curveIndex, h.lowerIndex, dInf, dSup, rowInf, rowSup, d);
        // For h1 = 50 m between 37.5 and 75 m the upper column weighs about 0.42. The caller sends
        // heights below 10 m to NegativeHeightField instead.
        E = Einf + (Esup - Einf) * Log10(h1 / h.lower) / Log10(h.upper / h.lower);
    }
    return E > Emax ? Emax : E;
}

double NegativeHeightNu(int freqIndex, double h1) {
    static constexpr double kKnu[3] = {1.35, 3.31, 6.00};
    // The sign change makes ν positive for a negative h1, so the loss grows as the antenna sinks.
    // At -10 m and 100 MHz the angle is about 0.064° and ν about 0.086.
    return kKnu[freqIndex] * RadToDeg(std::atan(-h1 / 9000));
}

double NegativeHeightField(const P1546CurveTable& table, int freqIndex, int curveIndex, double h1,
                           double dInf, double dSup, int rowInf, int rowSup, double d, int pathKind,
                           double f, double Emax, double t) {
    const double E10 = TabulatedField(table, freqIndex, curveIndex, 0, dInf, dSup, rowInf, rowSup, d);
    const double E20 = TabulatedField(table, freqIndex, curveIndex, 1, dInf, dSup, rowInf, rowSup, d);
    const double C1020 = E10 - E20;
    const double Ch1neg10 = 6.03 - P1546KnifeEdgeLossAbove(NegativeHeightNu(freqIndex, -10));
    // The h1 = 0 field is E10 plus the mean of two height steps. With E10 = 60, E20 = 64 and 100
    // MHz the steps are -4 and about -0.75 dB, giving about 57.6.
    const double Ezero = E10 + 0.5 * (C1020 + Ch1neg10);

    if (pathKind == kP1546Land) {
        // This line runs from the h1 = 0 field to E10 at 10 m, where the height interpolation
        // takes over at the same value.
        if (h1 >= 0) return Ezero + 0.1 * h1 * (E10 - Ezero);
        // At h1 = 0 the loss is about 6.03 dB and cancels the constant, so both land formulas meet
        // there.
        return Ezero + 6.03 - P1546KnifeEdgeLossAbove(NegativeHeightNu(freqIndex, h1));
    }

    const double dh1 = FresnelClearanceDistance(f, h1, 10);
    const double d20 = FresnelClearanceDistance(f, 20, 10);
    // Within the clearance distance of the actual height the sea path takes the maximum field.
    if (d <= dh1) return Emax;
    const double log2 = Log10(2.0);
    if (d < d20) {
        const double Edh1 = MaxFieldStrength(t, 0, dh1);
        // d20 needs rows of its own, since the caller's bracket belongs to d. At 600 MHz d20 is
        // about 4.06 km, between the 4 and 5 km rows.
        const ValueBracket b = NominalDistances(d20);
        const double E10p = TabulatedField(table, freqIndex, curveIndex, 0, b.lower, b.upper, b.lowerIndex, b.upperIndex, d20);
        const double E20p = TabulatedField(table, freqIndex, curveIndex, 1, b.lower, b.upper, b.lowerIndex, b.upperIndex, d20);
        const double Ed20 = E10p + (E20p - E10p) * Log10(h1 / 10) / log2;
        // Interpolation in log distance joins the maximum field at dh1 to the curve field at d20,
        // so the three sea ranges connect.
        return Edh1 + (Ed20 - Edh1) * Log10(d / dh1) / Log10(d20 / dh1);
    }
    const double Eprime = E10 + (E20 - E10) * Log10(h1 / 10) / log2;
    const double Esecond = Ezero + 0.1 * h1 * (E10 - Ezero);
    // Fs is 0 at d20, which leaves E' alone and matches the range before. It is 0.5 at twice d20
    // and approaches 1 on long paths, where E'' dominates.
    const double Fs = (d - d20) / d;
    return Eprime * (1 - Fs) + Esecond * Fs;
}

double InterpolateFrequency(const P1546CurveTable& table, int curveIndex, double h1, double dInf,
                            double dSup, int rowInf, int rowSup, double d, int pathKind, double f,
                            double Emax, double t) {
    // Frequencies below 100 MHz extrapolate from the 100 and 600 MHz curves, those above 2000 MHz
    // from 600 and 2000.
    const ValueBracket fb = FindDistanceBracket(kP1546NominalFrequencies, f);
    const auto at = [&](int freqIndex) {
        if (h1 >= 10) {
            const double E = InterpolateHeight(table, freqIndex, curveIndex, h1, dInf, dSup, rowInf, rowSup, d, Emax);
            return E > Emax ? Emax : E;
        }
        // f is the frequency of the call, which sets the clearance distances, while freqIndex
        // selects the table and the ν factor of the nominal frequency.
        return NegativeHeightField(table, freqIndex, curveIndex, h1, dInf, dSup, rowInf, rowSup, d,
                                   pathKind, f, Emax, t);
    };
    const double Esup = at(fb.upperIndex);
    if (fb.upper == fb.lower) return Esup;
    const double Einf = at(fb.lowerIndex);
    double E = Einf + (Esup - Einf) * Log10(f / fb.lower) / Log10(fb.upper / fb.lower);
    // Extrapolation beyond 2000 MHz can exceed the maximum even when both nominal fields respect
    // it.
    if (f > 2000 && E > Emax) E = Emax;
    return E;
}

double P1546CurveField(const P1546CurveTable& table, int pathKind, double h1, const ValueBracket& dist,
                       double d, double f, double Emax, double t, P1546SeaCurves sea) {
    const ValueBracket tb = FindDistanceBracket(kP1546NominalTimes, t);
    const auto curveField = [&](double nominalTime) {
        const int curve = P1546CurveIndex(pathKind, static_cast<int>(nominalTime), sea);
        // Extrapolating below 100 MHz is not used on sea paths shorter than d600. The field there
        // is built from the maximum field up to df and the curve field at d600. For h1 = 100 m and
        // 50 MHz, df is about 1.9 km and d600 about 16.3 km.
        if (pathKind == kP1546Sea && f < 100) {
            const double d600 = FresnelClearanceDistance(600, h1, 10);
            if (d < d600) {
                const double df = FresnelClearanceDistance(f, h1, 10);
                if (d <= df) return MaxFieldStrength(t, 0, d);
                const double Edf = MaxFieldStrength(t, 0, df);
                // The curve field is taken at d600 rather than d, so the rows must bracket d600.
                const ValueBracket b = NominalDistances(d600);
                const double Ed600 = InterpolateFrequency(table, curve, h1, b.lower, b.upper, b.lowerIndex,
                                                          b.upperIndex, d600, pathKind, f, Emax, t);
                return Edf + (Ed600 - Edf) * Log10(d / df) / Log10(d600 / df);
            }
        }
        return InterpolateFrequency(table, curve, h1, dist.lower, dist.upper, dist.lowerIndex,
                                    dist.upperIndex, d, pathKind, f, Emax, t);
    };
    // A nominal time needs one curve only, and returning early avoids a division by Qinf - Qsup =
    // 0.
    const double Einf = curveField(tb.lower);
    if (tb.upper == tb.lower) return Einf;
    const double Esup = curveField(tb.upper);
    const double Qinf = P1546InverseNormal(tb.lower / 100);
    const double Qsup = P1546InverseNormal(tb.upper / 100);
    const double Qt = P1546InverseNormal(t / 100);
    // The weights are linear in the normal quantile of the time and add up to 1. At t = 5 the 10 %
    // curve weighs about 0.65 and the 1 % curve about 0.35.
    return Esup * (Qinf - Qt) / (Qinf - Qsup) + Einf * (Qt - Qsup) / (Qinf - Qsup);
}

double MixedPathField(double Eland, double Esea, double dland, double dsea) {
    // A path of one kind returns its own field, so the 0 standing for a curve set not evaluated
    // does not enter the mix.
    if (dland == 0) return Esea;
    if (dsea == 0) return Eland;
    const double Fsea = dsea / (dland + dsea);
    // The exponent exceeds 1 when the sea field is the stronger, which holds back its influence.
    // With half the path over sea, Eland 50 and Esea 70, V is 1.5, A about 0.225 and the result
    // about 54.5.
    const double V = std::max(1.0, 1 + (Esea - Eland) / 40);
    const double A0 = 1 - std::pow(1 - Fsea, 2.0 / 3.0);
    const double A = std::pow(A0, V);
    return (1 - A) * Eland + A * Esea;
}

}  // namespace nebw
