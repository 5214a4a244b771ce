#include "radiolink/LinkComputation.h"
#include "radiolink/LinkMissingTerrain.h"

#include "core/Geodesy.h"
#include "core/GreatCircleProfile.h"
#include "core/MissingTerrain.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/PathAnalysis.h"
#include "core/TextFile.h"

#include <cmath>
#include <string_view>

namespace nebw {

namespace {

constexpr double kMainPathStep = 3;        // arc-seconds between knife-edge samples, main path
constexpr double kSubPathStep = 10;        // the same on the two sub-paths of a secondary edge
constexpr double kObstacleClearance = 2;   // m above the obstacle's terrain for the sub-paths

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The ground under an end: the terrain, or a typed elevation strictly above it.
double GroundOf(double terrain, const std::optional<double>& typed) {
    return typed && *typed > terrain ? *typed : terrain;
}

LinkRunResult Refusal(const char* message) {
    LinkRunResult r;
    r.End = LinkRunEnd::Refused;
    r.Message = message;
    return r;
}

}  // namespace

bool LinkWithinReach(float distance) { return !(distance > kLinkMaxDistance); }

double LinkProfileStep(double geodesicDistance) { return geodesicDistance > 10000 ? 50 : 5; }

double LinkFreeSpaceLoss(double D, double f) {
    const double atOneKm = 32.44 + 20 * std::log10(f);
    return D > 10 ? 20 * std::log10(D / 1000) + atOneKm : atOneKm;
}

int LinkDelayUs(double D) { return static_cast<int>(RoundHalfEven(D / 300)); }

double CombineTerrainLoss(double mainLoss, double txSideLoss, double rxSideLoss, double D) {
    if (!(mainLoss > kSecondaryEdgeThreshold)) return mainLoss;
    const double c = 10 + 0.04 * D / 1000;
    // The weight of the secondary terms grows with the main loss over 9 dB (ITU-R P.526 takes 6).
    const double t = 1 - std::exp(-mainLoss / 9);
    return mainLoss + t * (txSideLoss + rxSideLoss + c);
}

LinkRunResult ComputeLink(const LinkInput& link, const LinkClock& clock, TileCache& tiles) {
    const double f = link.FrequencyMHz;
    const double P = link.TxPowerW;
    // Logarithms of both follow, and the Fresnel radii divide by f: refuse them before any work.
    if (!(f > 0)) return Refusal(kLinkCheckFrequencyMessage);
    if (!(P > 0)) return Refusal(kLinkCheckPowerMessage);

    const LinkEnd& tx = link.Tx;
    const LinkEnd& rx = link.Rx;

    // The reach test comes before the profile, so a refused link reads no terrain at all. The
    // DistAzEl distance does not depend on the end heights.
    const DistAzElRecord reach = DistAzEl(rx.Lat, tx.Lat, rx.Lon, tx.Lon, 0, 0);
    if (!LinkWithinReach(reach.distance)) return Refusal(kLinkTooFarMessage);

    const double d0 = GeodesicDistance(tx.Lat, rx.Lat, tx.Lon, rx.Lon);
    const double step = LinkProfileStep(d0);
    TerrainProfile profile;
    const int n = GreatCircleProfile(tiles, tx.Lat, tx.Lon, rx.Lat, rx.Lon, step, profile);
    const double D = profile[static_cast<std::size_t>(n - 1)].distance;

    const double gTx = GroundOf(profile.front().height, tx.SiteElevation);
    const double gRx = GroundOf(profile.back().height, rx.SiteElevation);
    const double hTx = gTx + tx.AntennaHeight;
    const double hRx = gRx + rx.AntennaHeight;

    LinkRunResult run;
    LinkBudget& b = run.Budget;
    b.D = D;
    const DistAzElRecord rxToTx = DistAzEl(rx.Lat, tx.Lat, rx.Lon, tx.Lon, hRx, hTx);
    const DistAzElRecord txToRx = DistAzEl(tx.Lat, rx.Lat, tx.Lon, rx.Lon, hTx, hRx);
    b.AzimuthRxTx = rxToTx.azimuth;
    b.TiltRxTx = rxToTx.depression;
    b.AzimuthTxRx = txToRx.azimuth;
    b.TiltTxRx = txToRx.depression;

    const double gainTx = tx.AntennaGain;
    const double gainRx = rx.AntennaGain;
    const double lossTx = tx.MiscLoss;
    const double lossRx = rx.MiscLoss;
    b.FSL = LinkFreeSpaceLoss(D, f);
    b.LoS = 10 * std::log10(P * 1000) + gainTx - lossTx + gainRx - lossRx - b.FSL;
    b.DelayUs = LinkDelayUs(D);

    if (clock.LinkDateFromFile) {
        run.StudyDate = clock.FileDate;
        run.StudyTime = clock.FileTime;
    } else {
        run.StudyDate = clock.NowDate;
        run.StudyTime = clock.NowTime;
    }

    // Knife edges: the worst one on the main path, and above the threshold one more on each side
    // of it, whose paths end just above the obstacle.
    const PathAnalysisResult main = PathAnalysis(tiles, tx.Lat, rx.Lat, tx.Lon, rx.Lon, hTx, hRx, f, kMainPathStep);
    b.MainEdgeLoss = main.loss;
    b.SeaShare = main.seaFraction;
    double txSide = 0;
    double rxSide = 0;
    if (main.loss > kSecondaryEdgeThreshold) {
        const double top = main.obstacleHeight + kObstacleClearance;
        txSide = PathAnalysis(tiles, tx.Lat, main.obstacleLat, tx.Lon, main.obstacleLon, hTx, top, f, kSubPathStep).loss;
        rxSide = PathAnalysis(tiles, main.obstacleLat, rx.Lat, main.obstacleLon, rx.Lon, top, hRx, f, kSubPathStep).loss;
    }
    b.TL = CombineTerrainLoss(main.loss, txSide, rxSide, D);
    b.RxLevel = b.LoS - b.TL;

    // The figure texts, in the order of the window's table.
    auto& labels = run.Labels;
    auto add = [&labels](const char* name, std::string text) { labels.emplace_back(name, std::move(text)); };
    add("txn", Trimmed(tx.Name));
    add("lotx", tx.LongitudeText);
    add("latx", tx.LatitudeText);
    add("rxn", Trimmed(rx.Name));
    add("lorx", rx.LongitudeText);
    add("larx", rx.LatitudeText);
    add("altx", FormatNumber(hTx - tx.AntennaHeight, "#0.0 m. asl"));
    add("alrx", FormatNumber(hRx - rx.AntennaHeight, "#0.0 m. asl"));
    add("alatx", FormatNumber(tx.AntennaHeight, "#0.0 m. agl"));
    add("alarx", FormatNumber(rx.AntennaHeight, "#0.0 m. agl"));
    add("potx", FormatNumber(P, "#0.00") + " W");
    add("gutx", FormatNumber(gainTx, "#0.0") + " dBi");
    add("gurx", FormatNumber(gainRx, "#0.0") + " dBi");
    add("attx", FormatNumber(lossTx, "#0.0") + " dB");
    add("atrx", FormatNumber(lossRx, "#0.0") + " dB");
    add("Label4", FormatNumber(b.AzimuthTxRx, "##,##0.0") + " \xC2\xB0N");
    add("Label57", FormatNumber(b.AzimuthRxTx, "##,##0.0") + " \xC2\xB0N");
    add("Label11", FormatSingle(b.TiltTxRx, "##,##0.0") + " \xC2\xB0");
    add("Label60", FormatSingle(b.TiltRxTx, "##,##0.0") + " \xC2\xB0");
    add("Label49", "Path Loss " + FormatNumber(b.FSL, "##,##0.0") + " dB");
    add("Label3", "Path Lenght: " + FormatNumber(D / 1000, "##,##0.0") + " Km");
    add("lblDistTot", NumberText(D / 1000));
    add("Label7", std::to_string(b.DelayUs) + " \xC2\xB5S");
    add("tx_pol", "Polarization: " + UpperAscii(Trimmed(link.Polarisation)));
    add("freq", "Frequency: " + FormatNumber(f, "##,##0.000") + " MHz");
    add("Label51", run.StudyDate);
    add("Label55", run.StudyTime);
    add("lblNEBW", "NEBW [Ver. " + FormatNumber(kProgramRevision, "0-00-000") + "]");
    add("Label15", "LoS RX Level: " + FormatNumber(b.LoS, "##,##0.0") + "dBm");
    add("Label18", "Terrain Loss " + FormatNumber(b.TL, "##,##0.0") + " dB");
    add("Label5", "RX Level " + FormatNumber(b.RxLevel, "##,##0.0") + " dBm");
    add("Label46", "Sea Path: " + FormatSingle(b.SeaShare, "##0.0 %"));
    // The figures above read the heights of tiles that are not there as 0 m: the sheet says so.
    run.MissingTerrain = MissingTileNamesAlong(tiles, tx.Lat, tx.Lon, rx.Lat, rx.Lon);
    add("lblTerrainMissing", MissingTerrainMark(run.MissingTerrain));

    if (D == 0) {
        run.End = LinkRunEnd::ZeroLength;
        return run;
    }
    LinkChartInputs chart;
    chart.D = D;
    chart.f = f;
    chart.gTx = gTx;
    chart.aTx = tx.AntennaHeight;
    chart.hTx = hTx;
    chart.gRx = gRx;
    chart.aRx = rx.AntennaHeight;
    chart.hRx = hRx;
    chart.profile = std::move(profile);
    run.Chart = std::move(chart);
    run.End = LinkRunEnd::Shown;
    return run;
}

std::string LabelText(const LinkRunResult& run, const std::string& name) {
    for (const auto& [label, text] : run.Labels) {
        if (label == name) return text;
    }
    return {};
}

std::vector<std::string> LinkMissingTiles(const LinkRunResult& run, const TileCache& tiles) {
    return MissingTileMessages(tiles, run.MissingTerrain);
}

}  // namespace nebw
