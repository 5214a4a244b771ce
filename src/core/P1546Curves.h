#pragma once
// Recommendation ITU-R P.1546-6, Annex 5 §§2-8: the tabulated field-strength curves and their
// evaluation for one curve set (land or sea): distance, height, frequency and time interpolation,
// the maximum field, transmitting heights below 10 m, the sea-path rule below 100 MHz and the
// land/sea mixed-path rule.
//
// Fields in dB(µV/m) for 1 kW e.r.p., distances km, heights m, frequencies MHz, time %.
// "log" is the program's Log10 (0 for arguments <= 0). Every function is pure and reentrant; the
// curve table is read once and then shared, read-only, by every thread.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// --- The curve table ------------------------------------------------------------------------------

// c1546.txt held in memory: T(frequency index, curve index, distance row, height column) in single
// precision. Frequency indices 0..2 are 100, 600 and 2000 MHz; curve indices 0..2 land 50/10/1 %,
// 3 sea 50 %, 4..5 cold sea 10/1 %, 6..7 warm sea 10/1 %; rows 0..77 the nominal distances;
// columns 0..7 the nominal heights, column 8 the maximum field of the row. Entries the file never
// fills (frequency 3, curve 8, row 78, column 9) are 0.
class P1546CurveTable {
public:
    static constexpr int kFrequencies = 4, kCurves = 9, kRows = 79, kColumns = 10;
    // Numbers in a complete file: 3 frequencies x 8 curves x 78 rows x 10 numbers.
    static constexpr int kFileNumbers = 3 * 8 * 78 * 10;

    P1546CurveTable() { values_.fill(0.0f); }

    float T(int freqIndex, int curveIndex, int row, int column) const {
        return values_[Index(freqIndex, curveIndex, row, column)];
    }
    void Set(int freqIndex, int curveIndex, int row, int column, float value) {
        values_.at(Index(freqIndex, curveIndex, row, column)) = value;
    }

private:
    static constexpr std::size_t Index(int f, int c, int r, int col) {
        return ((static_cast<std::size_t>(f) * kCurves + c) * kRows + r) * kColumns + col;
    }
    std::array<float, static_cast<std::size_t>(kFrequencies) * kCurves * kRows * kColumns> values_;
};

// Fills a table from the text of c1546.txt: comma-separated numbers, each read from its first
// non-blank character (blanks, tabs and line breaks skipped) as the longest number there, 0 when
// there is none. Rows of 10 numbers (the row's distance, not kept, then 9 values into columns
// 0..8), 78 rows per block, blocks by frequency index (outer) and curve index (inner). Items past
// the 18,720th are ignored. `numbersRead` receives how many numbers the text held (up to 18,720).
P1546CurveTable ParseP1546CurveTable(std::string_view text, int* numbersRead = nullptr);

// Reads appPath/c1546.txt once into a table that every thread may share. Throws FileError with
// the description "File not found" when the file cannot be read and "Input past end of file"
// when it holds fewer than 18,720 numbers; the start-up loader turns either into its message.
std::shared_ptr<const P1546CurveTable> LoadP1546CurveTable(const std::string& appPath);

// --- Nominal values and brackets -------------------------------------------------------------------

inline constexpr int kP1546Distances = 78;
// 1..20 km step 1, 25..100 step 5, 110..200 step 10, 225..1000 step 25.
const std::array<double, kP1546Distances>& P1546NominalDistances();
inline constexpr std::array<double, 8> kP1546NominalHeights = {10, 20, 37.5, 75, 150, 300, 600, 1200};
inline constexpr std::array<double, 3> kP1546NominalFrequencies = {100, 600, 2000};
inline constexpr std::array<double, 3> kP1546NominalTimes = {1, 10, 50};

// The bracket of a value x in an ascending list: its two neighbours, or x itself twice when x is
// in the list; beyond either end the last two entries (extrapolation).
struct ValueBracket {
    double lower = 0, upper = 0;
    int lowerIndex = 0, upperIndex = 0;
};

ValueBracket FindDistanceBracket(std::span<const double> list, double x);
ValueBracket NominalDistances(double d);

// Path kind of a curve set.
inline constexpr int kP1546Land = 0;
inline constexpr int kP1546Sea = 1;

// Which sea curves serve 10 % and 1 % of time: the program reads the warm-sea ones; the
// Recommendation's reference reads the cold-sea ones for a plain "sea" path.
enum class P1546SeaCurves { Warm, Cold };

// Curve index of path kind and nominal time percentage (1, 10 or 50).
int P1546CurveIndex(int pathKind, int nominalTime, P1546SeaCurves sea = P1546SeaCurves::Warm);

// --- Curve evaluation ------------------------------------------------------------------------------

// Emax (Annex 5 §2) with the sea enhancement weighted by the sea share of the path.
double MaxFieldStrength(double t, double dland, double dsea);

// Field of one height column interpolated in log distance between the rows of the bracket
// (extrapolated outside it); the upper row when both rows are one.
double TabulatedField(const P1546CurveTable& table, int freqIndex, int curveIndex, int column,
                      double dInf, double dSup, int rowInf, int rowSup, double d);

// h1 >= 10 m: interpolated in log height between the nominal heights (extrapolated from 600 and
// 1200 m above 1200 m), limited to Emax.
double InterpolateHeight(const P1546CurveTable& table, int freqIndex, int curveIndex, double h1,
                         double dInf, double dSup, int rowInf, int rowSup, double d, double Emax);

// ν of Annex 5 §4.3 for a negative h1 at a nominal frequency.
double NegativeHeightNu(int freqIndex, double h1);

// h1 < 10 m (Annex 5 §§4.2, 4.3): land from E10, E20 and the h1 = 0 field, sea by the 0.6 Fresnel
// clearance distances.
double NegativeHeightField(const P1546CurveTable& table, int freqIndex, int curveIndex, double h1,
                           double dInf, double dSup, int rowInf, int rowSup, double d, int pathKind,
                           double f, double Emax, double t);

// Interpolation in log frequency between the nominal frequencies (Annex 5 §6); above 2000 MHz
// limited to Emax.
double InterpolateFrequency(const P1546CurveTable& table, int curveIndex, double h1, double dInf,
                            double dSup, int rowInf, int rowSup, double d, int pathKind, double f,
                            double Emax, double t);

// The field of one curve set at time percentage t (Annex 5 §§6, 7), with the sea-path rule
// below 100 MHz.
double P1546CurveField(const P1546CurveTable& table, int pathKind, double h1, const ValueBracket& dist,
                       double d, double f, double Emax, double t,
                       P1546SeaCurves sea = P1546SeaCurves::Warm);

// Land/sea mixed path (Annex 5 §8).
double MixedPathField(double Eland, double Esea, double dland, double dsea);

}  // namespace nebw
