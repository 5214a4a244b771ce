/*
 * Makes synthetic drive-test logs by walking three fixed routes, computing the field of the sample
 * transmitters at each step and adding seeded noise. SampleField loads terrain, curves and
 * stations once and then answers level, distance and bearing for a slot at a point.
 * MakeMeasureSamples passes it, with a single Noise generator, to the three log writers in turn.
 * Because they share that generator, one draw more or less in a writer changes all values after
 * it, in the later logs too. The result is a map from file name to text; nothing is written to
 * disk here.
 */
#include "MeasureSample.h"

#include "core/Coordinates.h"
#include "core/FieldStrength.h"
#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/P1546Curves.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "stations/StationsFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace nebw {

namespace {

// Routes are in degrees, while station records, map and field functions take seconds of arc.
// Degrees are multiplied by this on the way in, and station coordinates divided by it on the way
// out.
constexpr double kS = 3600;
constexpr double kPi = 3.14159265358979323846;
// The log writers advance their clock by 7 s per point, which matches about 50 km/h only at this
// spacing.
constexpr double kStepMetres = 100;
constexpr double kKc = 16.3;            // antenna correction between dBm and dBuV/m at 12A
constexpr double kNoiseFloorDbm = -105; // receiver noise in 1.536 MHz (kTB + 7 dB noise figure)

// Always in degrees; SampleField does the conversion to seconds of arc at its calls.
struct Point {
    double lat = 0;  // degrees
    double lon = 0;
};

// The drives, along their roads (degrees north, east).
const std::vector<Point> kMessinaMilazzo = {
    {38.1925, 15.5547}, {38.2010, 15.5420}, {38.2150, 15.5000}, {38.2367, 15.4387}, {38.2250, 15.3800},
    {38.2030, 15.3500}, {38.2050, 15.3000}, {38.2200, 15.2420},
};
// Like the other two drives it starts at 38.1925, 15.5547. A route needs at least one way point,
// since Resample reads the first without a test.
const std::vector<Point> kMessinaTorreFaro = {
    {38.1925, 15.5547}, {38.2100, 15.5620}, {38.2300, 15.5900}, {38.2460, 15.6080}, {38.2575, 15.6165},
    {38.2660, 15.6430},
};
const std::vector<Point> kMessinaTaormina = {
    {38.1925, 15.5547}, {38.1350, 15.5200}, {38.1180, 15.5050}, {38.0470, 15.4610}, {38.0000, 15.4250},
    {37.9760, 15.3960}, {37.9450, 15.3660}, {37.9150, 15.3480}, {37.8820, 15.3070}, {37.8520, 15.2880},
};

// Points about kStepMetres apart along the way points (a local flat measure: dx by the cosine of
// the latitude, 111.32 km a degree of longitude at the equator, 110.574 km a degree of latitude).
std::vector<Point> Resample(const std::vector<Point>& way) {
    std::vector<Point> out{way.front()};
    // Stays below kStepMetres, so the distance to the next point is above zero and a leg of length
    // 0 never enters the loop that divides by leg.
    double carried = 0;  // metres walked since the last point put out
    for (std::size_t i = 1; i < way.size(); ++i) {
        const Point a = way[i - 1], b = way[i];
        const double dx = (b.lon - a.lon) * std::cos(a.lat * kPi / 180) * 111320;
        const double dy = (b.lat - a.lat) * 110574;
        const double leg = std::hypot(dx, dy);
        // The spacing runs on across the way points. The first leg to Milazzo is about 1455 m: it
        // gives points at 100 to 1400 m and carries 55 m over, so the next leg puts out its first
        // point after 45 m.
        double at = kStepMetres - carried;
        while (at <= leg) {
            const double f = at / leg;
            out.push_back({a.lat + (b.lat - a.lat) * f, a.lon + (b.lon - a.lon) * f});
            at += kStepMetres;
        }
        // at has already moved past the end of the leg, so one step is taken back to find the last
        // point put out. For a leg too short to hold a point this comes to the old carried plus
        // leg.
        carried = leg - (at - kStepMetres);
    }
    // The final way point is not added by itself; a remainder shorter than one step is dropped.
    return out;
}

// Seeded noise, the same on every platform: mt19937 is fully specified, and the normal deviate is
// the sum of four uniforms (Irwin-Hall), scaled to unit variance.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : engine_(seed) {}
    // The half added to the integer keeps the result strictly between 0 and 1, and the divisor is
    // 2 to the 32nd, the number of values the engine can give.
    double Uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
    double Normal(double sigma) {
        double sum = 0;
        for (int i = 0; i < 4; ++i) sum += Uniform();
        // Four uniforms have mean 2 and variance 4/12, so subtracting 2 and multiplying by the
        // root of 3 gives mean 0 and variance 1. The result stays within about 3.46 sigma. One
        // deviate uses four draws.
        return (sum - 2) * std::sqrt(3.0) * sigma;
    }
    // Both ends are included: -30 to 30 is a span of 61 values. Taking the remainder directly
    // avoids the standard distributions, whose results may differ between libraries. high must not
    // be below low.
    int Integer(int low, int high) { return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1)); }

private:
    std::mt19937 engine_;
};

std::string Fixed(double value, int decimals) {
    // With one decimal the limit is 0.05, so -0.04 is set to 0 before it is written.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // never "-0.0"
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal sign is a point everywhere. It writes no
    // terminating zero, hence the string is built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "hh:mm:ss" of seconds after midnight.
std::string Clock(int seconds) { return Two(seconds / 3600) + ":" + Two(seconds / 60 % 60) + ":" + Two(seconds % 60); }

// Fields are separated by tabs and the line ends in CR LF, on whatever platform the samples are
// made.
std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
    return line + "\r\n";
}

// Adds levels as powers, not as decibels: 60 and 60 give about 63. An empty list would give minus
// infinity; the callers pass the three DAB levels that the SampleField constructor insists on.
double PowerSum(const std::vector<double>& levels) {
    double sum = 0;
    for (double l : levels) sum += std::pow(10.0, l / 10);
    return 10 * std::log10(sum);
}

// The sample stations and the field computation over the sample terrain.
class SampleField {
public:
    // Takes terrain, refractivity and curves from builtApp, but stations and antenna patterns from
    // dataApp. Missing input throws here, before a log is begun.
    explicit SampleField(const MeasureSampleInput& input) {
        const std::filesystem::path app(input.builtApp);
        if (!std::filesystem::exists(app / "geo" / "E015N38.dem") || !std::filesystem::exists(app / "c1546.txt"))
            throw std::runtime_error("no sample terrain or P.1546 table in " + input.builtApp);
        tiles_ = std::make_unique<TileCache>((app / "geo").string());
        ScriptedInteraction ui;
        refractivity_ = RefractivityMaps::Load(input.builtApp, ui);
        curves_ = LoadP1546CurveTable(input.builtApp);
        prop_.PropModelName = kModelP1546;
        prop_.PropTimePercent = 50;
        prop_.PropLocationPercent = 50;
        prop_.PropRxHeight = 1.5f;  // a car's roof antenna
        // Comes after the tile cache and the refractivity maps are in place, because it is handed
        // both.
        SetMapWindow(map_, 15.45 * kS, 38.1 * kS, 1000000, 200, *tiles_, refractivity_);

        const std::vector<std::string> lines = ReadStationLines(JoinPath(input.dataApp, "stations.sta"));
        int slot = 0;
        for (const std::string& line : lines) {
            const std::vector<std::string> f = SplitText(line, ';');
            // Stations of other services and lines with too few fields are passed over without
            // using up a slot, so the filled slots run from 0 without gaps.
            if (f.size() < kStationLoadedFields || (f[0] != "RADIO" && f[0] != "DAB VHF")) continue;
            StationRecord& tx = stations_.Slot(slot);
            tx.TxStationName = f[1];
            tx.TxSiteName = f[2];
            // Already in seconds of arc in the stations file, so no kS here.
            tx.TxLon = std::stod(f[3]);
            tx.TxLat = std::stod(f[4]);
            tx.TxGroundElev = std::stof(f[5]);
            tx.TxFreqMHz = std::stod(f[8]);
            tx.TxPowerW = std::stod(f[11]);
            tx.TxMiscLoss = std::stof(f[12]);
            tx.TxAntennaDir = JoinPath(input.dataApp, "antenne");
            tx.TxAntennaName = f[16];
            tx.TxPatternText = kPatternNotLoaded;
            tx.TxPolarization = static_cast<std::int16_t>(std::stoi(f[18]));
            tx.TxRotation = static_cast<std::int16_t>(std::stoi(f[19]));
            tx.TxTilt = std::stod(f[20]);
            tx.TxHeightAgl = std::stof(f[21]);
            tx.TxHeightAsl = tx.TxGroundElev + tx.TxHeightAgl;
            // The record is filled before the pattern is loaded for its slot. A pattern that fails
            // to load ends the run, since the levels would otherwise be computed without the
            // station's antenna.
            if (LoadAntenna(stations_, slot, input.dataApp, false, ui) != AntennaLoadResult::Loaded)
                throw std::runtime_error("antenna pattern of " + f[1] + " not loaded");
            (f[0] == "RADIO" ? fm_ : dab_).push_back(slot);
            // The index of the last filled slot, not the count: 7 after the eight sample stations.
            stations_.TxLast = static_cast<std::int16_t>(slot);
            ++slot;
        }
        // kTii and kPiCodes are indexed by a station's place in dab_ and fm_, so more stations
        // would read past those arrays. The order of stations.sta matters for the same reason.
        if (dab_.size() != 3 || fm_.size() != 5)
            throw std::runtime_error("expected the three DAB and five FM sample stations in stations.sta");
    }

    // dBuV/m of a slot at a point.
    double Level(int slot, const Point& p) const {
        const FieldContext ctx{*tiles_, stations_, prop_, map_, curves_.get(), nullptr};
        // Longitude goes first here, while GeodesicDistance below takes latitude first.
        const FieldResult r = FieldStrengthAt(ctx, p.lon * kS, p.lat * kS, slot, 2).result;
        // The two losses come back beside the field and are not yet taken off E.
        return static_cast<double>(r.E) - r.loss1 - r.loss2;
    }
    double DistanceKm(int slot, const Point& p) const {
        const StationRecord& tx = stations_.Slot(slot);
        return GeodesicDistance(p.lat * kS, tx.TxLat, p.lon * kS, tx.TxLon) / 1000;
    }
    // Whole degrees from the point toward the station.
    int Bearing(int slot, const Point& p) const {
        // The initial great-circle bearing on a sphere, 0 for north and 90 for east.
        const StationRecord& tx = stations_.Slot(slot);
        const double la1 = p.lat * kPi / 180, la2 = tx.TxLat / kS * kPi / 180;
        const double dl = (tx.TxLon / kS - p.lon) * kPi / 180;
        const double b = std::atan2(std::sin(dl) * std::cos(la2),
                                    std::cos(la1) * std::sin(la2) - std::sin(la1) * std::cos(la2) * std::cos(dl));
        // atan2 gives -180 to 180, so 360 is added before the remainder. The remainder comes after
        // rounding: -0.3 becomes 359.7, rounds to 360 and ends as 0.
        return static_cast<int>(std::lround(b * 180 / kPi + 360)) % 360;
    }
    const StationRecord& Station(int slot) const { return stations_.Slot(slot); }
    const std::vector<int>& Dab() const { return dab_; }
    const std::vector<int>& Fm() const { return fm_; }

private:
    std::unique_ptr<TileCache> tiles_;
    RefractivityMaps refractivity_;
    std::shared_ptr<const P1546CurveTable> curves_;
    PropagationSettings prop_;
    MapWindow map_;
    StationSlots stations_;
    // Slot numbers in stations-file order; the position in the vector, not the slot, selects the
    // TII or PI code.
    std::vector<int> dab_, fm_;
};

// The TII main and sub identifiers of the SFN's transmitters, in stations-file order
// (DINNAMMARE, PEAK MESSINA, MONTALTO), and of the local ensemble's one transmitter.
constexpr std::array<std::array<int, 2>, 3> kTii = {{{12, 1}, {12, 2}, {12, 3}}};
constexpr std::array<int, 2> kLocalTii = {13, 1};
constexpr const char* kEnsembleId = "5E01";
constexpr const char* kEnsembleLabel = "(SAMPLE DAB 12A)";
constexpr const char* kLocalId = "5E02";
constexpr const char* kLocalLabel = "(SAMPLE LOCALE)";
constexpr const char* kBlockMHz = "223.936";
constexpr double kLocalBelowDb = 6;        // the local ensemble: DINNAMMARE's field 6 dB lower
constexpr double kLocalWest = 15.37, kLocalEast = 15.45;  // its stretch, degrees east

// Keeps the time stamp beside the finished text, so that MakeMeasureSamples can split the log
// between two stamps without reading the text again.
struct QirxLine {
    int time = 0;  // seconds after midnight
    std::string text;
};

// Both parts get the full header, so each can be read alone. The last line names 19 columns, which
// the put function in QirxLines must fill in the same order.
std::string QirxHeader(int part) {
    return Join({"QIRX-SDR TII log, synthetic sample drive Messina - Milazzo, part " + std::to_string(part) + " of 2"}) +
           Join({"Frequency", std::string(kBlockMHz) + " MHz (12A)"}) +
           Join({"Date", "14/12/2026"}) +
           Join({"Seed", std::to_string(kMeasureSampleSeed) + ", levels from the sample SFN (data/README.md)"}) +
           Join({"PC_TIME", "FREQ_MHZ", "EID", "LABEL", "LEVEL_DBM", "CNR_DB", "MER_DB", "FIB_ERR", "SYNC", "TII_MAIN",
                 "TII_SUB", "TII_CNR_DB", "TX_LABEL", "DELAY_US", "DIST_KM", "BEARING", "SPEED_KMH", "LAT", "LON"});
}

// Writes one line per transmitter identified at a point, so up to three lines of the main ensemble
// share a time stamp, level, CNR and MER. The lines come out in time order, which the later split
// needs.
std::vector<QirxLine> QirxLines(const SampleField& field, Noise& noise) {
    std::vector<QirxLine> lines;
    const std::vector<Point> route = Resample(kMessinaMilazzo);
    const int start = 9 * 3600;
    const auto put = [&](int time, const std::string& eid, const std::string& label, double level, double cnr,
                         double mer, int main, int sub, double tiiCnr, const std::string& tx, int slot,
                         const Point& p) {
        const double km = field.DistanceKm(slot, p);
        // Light covers about 0.3 km in a microsecond, so the delay is the distance divided by 0.3:
        // 30 km gives 100 microseconds.
        lines.push_back({time, Join({"2026-12-14 " + Clock(time), kBlockMHz, eid, label, Fixed(level, 1), Fixed(cnr, 1),
                                     Fixed(mer, 1), "0", "1", std::to_string(main), std::to_string(sub),
                                     Fixed(tiiCnr, 1), tx, Fixed(km / 0.3, 1), Fixed(km, 2),
                                     std::to_string(field.Bearing(slot, p)), "50", Fixed(p.lat, 6), Fixed(p.lon, 6)})});
    };
    for (std::size_t k = 0; k < route.size(); ++k) {
        const Point& p = route[k];
        const int time = start + static_cast<int>(k) * 7;  // 100 m at about 50 km/h
        std::vector<double> fields;
        for (int slot : field.Dab()) fields.push_back(field.Level(slot, p));
        // From field strength to receiver input: 70 dBuV/m in total gives 70 - 107 - 16.3 = -53.3
        // dBm before noise. That lies 51.7 dB above the noise floor, so the next line caps the CNR
        // at 35.
        const double level = PowerSum(fields) - 107 - kKc + noise.Normal(2);
        const double cnr = std::min(level - kNoiseFloorDbm, 35.0);
        // The MER runs 1 dB below the CNR and levels off at 27. Noise is added after that cap, so
        // single values can pass 27, but not fall below 0.
        const double mer = std::max(0.0, std::min(cnr - 1, 27.0) + noise.Normal(0.7));
        // The transmitters whose TII carriers stand out of the noise, strongest first; the
        // strongest always (an ensemble received has a strongest transmitter).
        struct Seen {
            // The place in fields, kept because sorting loses it and it is needed again for the
            // station slot and its TII code.
            std::size_t i;
            double cnr;
        };
        std::vector<Seen> seen;
        for (std::size_t i = 0; i < fields.size(); ++i)
            seen.push_back({i, fields[i] - 107 - kKc - kNoiseFloorDbm - 10 + noise.Normal(1.5)});
        // A stable sort leaves equal values in station order, so the log does not depend on the
        // library's sorting method.
        std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.cnr > b.cnr; });
        // Comes after the noise for this point has been drawn; testing earlier would change the
        // draws, and with them the rest of the samples. It also skips the local ensemble at this
        // point.
        if (cnr < 4) continue;  // the ensemble is not decoded: nothing logged
        for (std::size_t j = 0; j < seen.size(); ++j) {
            // The list is sorted downwards, so the first one too weak ends it. The test on j lets
            // the strongest through whatever its CNR.
            if (j > 0 && seen[j].cnr < 3) break;
            const int slot = field.Dab()[seen[j].i];
            put(time, kEnsembleId, kEnsembleLabel, level, cnr, mer, kTii[seen[j].i][0], kTii[seen[j].i][1],
                seen[j].cnr, field.Station(slot).TxSiteName, slot, p);
        }
        if (p.lon > kLocalWest && p.lon < kLocalEast) {
            const int slot = field.Dab()[0];
            const double local = fields[0] - kLocalBelowDb - 107 - kKc + noise.Normal(2);
            const double localCnr = std::min(local - kNoiseFloorDbm, 35.0);
            if (localCnr >= 4) {
                const double localMer = std::max(0.0, std::min(localCnr - 1, 27.0) + noise.Normal(0.7));
                // Three seconds later falls between this point and the next one at 7 s, so the
                // time stamps keep rising.
                put(time + 3, kLocalId, kLocalLabel, local, localCnr, localMer, kLocalTii[0], kLocalTii[1],
                    localCnr - 10, field.Station(slot).TxSiteName + " LOCALE", slot, p);
            }
        }
    }
    return lines;
}

// One line of ten fields per point, without a header and without a reception threshold, so weak
// points are logged too.
std::string PlainLog(const SampleField& field, Noise& noise) {
    std::string text;
    const std::vector<Point> route = Resample(kMessinaTorreFaro);
    const int start = 11 * 3600;
    for (std::size_t k = 0; k < route.size(); ++k) {
        const Point& p = route[k];
        std::vector<double> fields;
        for (int slot : field.Dab()) fields.push_back(field.Level(slot, p));
        const double level = PowerSum(fields) + noise.Normal(2);  // dBuV/m, as a field meter shows it
        // The logged level stays in dBuV/m; the conversion to dBm is made just for the CNR from
        // which the MER is derived.
        const double cnr = std::min(level - 107 - kKc - kNoiseFloorDbm, 35.0);
        const double mer = std::max(0.0, std::min(cnr - 1, 27.0) + noise.Normal(0.7));
        text += Join({Clock(start + static_cast<int>(k) * 7), Fixed(p.lat, 6), Fixed(p.lon, 6), "0", Fixed(level, 1),
                      Fixed(mer, 1), "1", "0", "0", kBlockMHz});
    }
    return text;
}

// The RDS-PI codes of the five sample FM stations, in stations-file order.
constexpr std::array<const char*, 5> kPiCodes = {"5A11", "5A12", "5A13", "5A14", "5A15"};
constexpr double kPiDecoded = 45;  // dBuV/m: below it the receiver decodes no PI

// After a title and a column line, each point gives five lines, one per FM station, with the same
// position and SAMPLE number, counted from 1.
std::string StcLog(const SampleField& field, Noise& noise) {
    std::string text = Join({"STC drive test, synthetic sample, coast road Messina - Taormina"}) +
                       Join({"FREQ", "LEVEL", "CENTER", "STATION", "PI", "LAT", "LON", "SAMPLE", "S/N"});
    const std::vector<Point> route = Resample(kMessinaTaormina);
    for (std::size_t k = 0; k < route.size(); ++k) {
        const Point& p = route[k];
        for (std::size_t i = 0; i < field.Fm().size(); ++i) {
            const int slot = field.Fm()[i];
            const StationRecord& tx = field.Station(slot);
            // Noise is drawn in the order level, S/N, centre for each line; another order gives a
            // different sample for the same seed. The logged level does not go below 10.
            const double level = std::max(10.0, field.Level(slot, p) + noise.Normal(3));
            // The S/N is the level less 30, with noise, held within 0 to 60: a level of 62.4 gives
            // 32 when the noise is 0.
            const int sn = static_cast<int>(std::lround(std::clamp(level - 30 + noise.Normal(2), 0.0, 60.0)));
            const int centre = noise.Integer(-30, 30);
            // The coordinate texts are converted to Windows-1252, so this log has to be written
            // and read as bytes of that code page, not as UTF-8.
            text += Join({Fixed(tx.TxFreqMHz, 2), Fixed(level, 1), std::to_string(centre), tx.TxStationName,
                          std::string(level >= kPiDecoded ? kPiCodes[i] : ""), Utf8ToCp1252(FormatCoord(p.lat * kS, 1)),
                          Utf8ToCp1252(FormatCoord(p.lon * kS, 0)), std::to_string(k + 1), std::to_string(sn)});
        }
    }
    return text;
}

}  // namespace

// The same input gives the same texts, as all randomness comes from input.seed. The three writers
// must keep their order, because each continues the generator where the one before stopped.
std::map<std::string, std::string> MakeMeasureSamples(const MeasureSampleInput& input) {
    const SampleField field(input);
    Noise noise(input.seed);
    std::map<std::string, std::string> files;

    const std::vector<QirxLine> lines = QirxLines(field, noise);
    // With fewer than two lines there is nothing to divide between the two QIRX files.
    if (lines.size() < 2) throw std::runtime_error("no QIRX samples");
    // Cut at the first time stamp of the second half of the drive: no time stamp in both files.
    const int cut = lines[lines.size() / 2].time;
    std::string first = QirxHeader(1), second = QirxHeader(2);
    // Lines carrying the cut time itself go to the second file. With stamps 10, 17, 17, 17 the
    // middle line has 17, so the first file gets one line and the second gets three.
    for (const QirxLine& line : lines) (line.time < cut ? first : second) += line.text;
    files["qirx-messina-milazzo-1.txt"] = first;
    files["qirx-messina-milazzo-2.txt"] = second;
    files["plain-messina-torrefaro.txt"] = PlainLog(field, noise);
    files["stc-messina-taormina.txt"] = StcLog(field, noise);
    return files;
}

}  // namespace nebw
