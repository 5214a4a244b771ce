/*
 * Compares computed field levels with the limits of protection points read from list files, then
 * builds a text report, coloured markers and progress steps for DVB-T, DVB-T2 and DAB. The
 * transmitters come from the station slots; a run reads a list, and ListWalk computes the fields
 * of its points in chunks and hands the lines back in list order. PdvClass (DVB-T, DVB-T2) or
 * PdvDabSum (DAB) turns the fields of a point into a verdict, which the line handler reports and
 * draws. PdvRun carries the shared inputs, the hooks and the StudyStop flag. A run clears that
 * flag first, and a stop seen by the walk ends it with neither report nor completed set.
 */
#include "protection/PdvCheck.h"

#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/ParallelRows.h"
#include "core/PixelSurface.h"
#include "core/TextFile.h"
#include "protection/PdvFolders.h"
#include "protection/PdvMarkers.h"
#include "protection/PdvReport.h"
#include "startup/NewProject.h"
#include "stations/StationSlots.h"
#include "studies/InterferenceTables.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace nebw {

// Unwanted slots stay in the list, so the entry at index s is slot s; DvbtPass relies on this when
// it indexes by slot. A TxLast of -1 or less gives an empty list, and one too large is cut to the
// last slot.
std::vector<PdvTransmitter> PdvTransmittersOf(const StationSlots& stations, const StudyColumns& columns) {
    std::vector<PdvTransmitter> txs;
    const int last = std::clamp<int>(stations.TxLast, -1, kMaxTransmitters - 1);
    for (int s = 0; s <= last; ++s) {
        const StationRecord& r = stations.Slot(s);
        PdvTransmitter t;
        t.slot = s;
        // A station counts as wanted when it is enabled and not marked as an interferer;
        // PdvFieldsAt skips the others.
        t.wanted = columns.txEnable[static_cast<std::size_t>(s)] && !columns.txInterf[static_cast<std::size_t>(s)];
        t.channel = LeadingNumber(r.TxChannel);
        t.lon = r.TxLon;
        t.lat = r.TxLat;
        t.freqMHz = r.TxFreqMHz;
        t.polarisation = r.TxPolarization;
        t.site = r.TxSiteName;
        txs.push_back(std::move(t));
    }
    return txs;
}

// Collects the fields of the wanted transmitters closer than radiusKm. It runs on worker threads
// during a parallel walk, so it writes nothing but its own result, and `field` must stand being
// called from several threads at once.
PdvPointFields PdvFieldsAt(PdvVariant variant, const PdvPoint& point, const std::vector<PdvTransmitter>& txs,
                           double radiusKm, const PdvFieldFunction& field) {
    PdvPointFields out;
    for (const PdvTransmitter& tx : txs) {
        if (!tx.wanted) continue;
        // DVB-T lists hold points of many channels, so a transmitter counts only for points of its
        // own channel. The other variants take a list already chosen by channel or block.
        if (variant == PdvVariant::Dvbt && tx.channel != point.channel) continue;
        // Set before the distance test: a point whose wanted transmitters are all too far away
        // still gets a marker, with an empty field list.
        out.marker = true;
        const double km = GeodesicDistance(tx.lat, point.lat, tx.lon, point.lon) / 1000;
        // Written as a negated "less than" so that a distance of exactly radiusKm, or one that is
        // not a number, is left out too.
        if (!(km < radiusKm)) continue;
        PdvTxField f = field(tx.slot, point.lon, point.lat);
        f.slot = tx.slot;
        out.fields.push_back(std::move(f));
    }
    return out;
}

namespace {

bool PolarisationKnown(const PdvPoint& p) { return p.polarisation != PdvPolarisation::Unknown; }

// Discrimination of the receiving antenna, looked up by the angle between the direction back to
// the transmitter and the point's own azimuth. A reverse azimuth of 10 against an azimuth of 350
// gives -340, then 20 degrees.
double TableDiscrimination(const PdvPoint& point, const PdvTransmitter& tx, const PdvTxField& field,
                           const RxDiscriminationTable& rx) {
    double angle = static_cast<double>(field.reverseAzimuth) - point.azimuth;
    if (angle < 0) angle += 360;
    // Rounding can reach 360 (359.7 does), so the table has to accept 0 to 360 inclusive. The
    // clamp holds the index there for odd azimuths in a list.
    const int whole = std::clamp(static_cast<int>(RoundHalfEven(angle)), 0, 360);
    return rx(whole, RxAntennaBand(tx.freqMHz));
}

// Null when no transmitter has the slot; PdvClass then leaves that field out of the verdict.
const PdvTransmitter* SlotOf(const std::vector<PdvTransmitter>& txs, int slot) {
    for (const PdvTransmitter& t : txs)
        if (t.slot == slot) return &t;
    return nullptr;
}

}  // namespace

// The excess is level plus protection ratio, less discrimination, less the point's limit. It comes
// with the margin above which PdvClass calls the point red.
PdvExcessResult PdvExcess(PdvVariant variant, bool national, const PdvPoint& point, const PdvTransmitter& tx,
                          const PdvTxField& field, const RxDiscriminationTable& rx) {
    PdvExcessResult r;
    // National DVB-T points take a fixed ratio of 21 and no discrimination. Level 50 against limit
    // 60 gives 11, within the margin of 15; level 55 gives 16, which is red.
    if (variant == PdvVariant::Dvbt && national) {
        r.excess = field.level + 21.0 - point.limit;
        r.redMargin = 15;
        return r;
    }
    double d = 0;
    const bool t2 = variant == PdvVariant::Dvbt2;
    // For DVB-T2 an azimuth of 0 counts as not given, whereas DVB-T uses 0 as a real direction.
    const bool tableUsed = point.azimuthGiven && (!t2 || point.azimuth != 0);
    if (tableUsed) d = TableDiscrimination(point, tx, field, rx);
    if (PolarisationKnown(point) && static_cast<int>(point.polarisation) != tx.polarisation) d += 15;
    // Pattern and polarisation together never take off more than 15: a table value of 10 plus 15
    // for the other polarisation gives 25, cut to 15.
    d = std::min(d, 15.0);
    r.d = d;
    const double ratio = t2 ? point.ratio : 21.0;
    r.excess = field.level + (ratio - d) - point.limit;
    // With a margin of 15 - d the discrimination cancels out of the red test: the point is red
    // when level + ratio - limit passes 15, and d only decides between yellow and green. A DVB-T2
    // point with known polarisation and a used azimuth has margin 0, so an excess above 0 is red
    // at once.
    r.redMargin = t2 && PolarisationKnown(point) && tableUsed ? 0 : 15 - d;
    return r;
}

std::int32_t PdvVerdict::Colour() const {
    switch (cls) {
        case PdvClassKind::Red: return kPdvRed;
        case PdvClassKind::Yellow: return kPdvYellow;
        case PdvClassKind::Green: break;
    }
    return kPdvGreen;
}

// Red and the reported transmitter are decided separately, because margins differ. With excess 12
// against margin 15 from one transmitter and excess 7 against margin 5 from another, the point is
// red through the second while the first, having the larger excess, is the one reported.
PdvVerdict PdvClass(PdvVariant variant, bool national, const PdvPoint& point, const std::vector<PdvTransmitter>& txs,
                    const PdvPointFields& fields, const RxDiscriminationTable& rx) {
    PdvVerdict v;
    v.marker = fields.marker;
    bool red = false;
    for (const PdvTxField& f : fields.fields) {
        const PdvTransmitter* tx = SlotOf(txs, f.slot);
        if (!tx) continue;
        const PdvExcessResult e = PdvExcess(variant, national, point, *tx, f, rx);
        if (e.excess > e.redMargin) red = true;
        // Strictly greater: on a tie the lower slot stays.
        if (e.excess > v.excess || (v.bestSlot >= 0 && e.excess == v.excess && f.slot < v.bestSlot)) {
            v.excess = e.excess;
            v.level = f.level;
            v.bestSlot = f.slot;
        }
    }
    // An excess of exactly 0 is already yellow.
    v.cls = red ? PdvClassKind::Red : v.excess >= 0 ? PdvClassKind::Yellow : PdvClassKind::Green;
    return v;
}

// Adds the fields as powers, so several weak transmitters can break a limit together: two levels
// of 50 sum to about 53, which breaks a limit of 52 that neither reaches alone. The strongest
// single field is kept beside the sum for the report line.
PdvDabVerdict PdvDabSum(const PdvPointFields& fields, double limit) {
    PdvDabVerdict v;
    v.wanted = fields.marker;
    double S = 0;
    for (const PdvTxField& f : fields.fields) {
        S += std::pow(10.0, static_cast<double>(f.level) / 10);
        if (f.level > v.best || (f.level == v.best && v.bestSlot >= 0 && f.slot < v.bestSlot)) {
            v.best = f.level;
            v.bestSlot = f.slot;
            v.bestModel = f.model;
        }
    }
    v.summed = 10 * Log10(S);
    v.colour = v.summed >= limit ? kPdvDabRed : kPdvGreen;
    // Comes last so that grey replaces whatever colour the comparison gave to a point that is not
    // served.
    if (!v.Served()) v.colour = kPdvDabGrey;
    return v;
}

namespace {

// The edges themselves count as outside.
bool InsideMap(const MapWindow& map, const PdvPoint& p) {
    return p.lat < map.MapNorth && p.lat > map.MapSouth && p.lon < map.MapEast && p.lon > map.MapWest;
}

// The list, or nullopt when there is none or it is refused; a refused list and the points a list
// left out are told in the outcome's messages.
std::optional<PdvList> ReadList(const std::string& folder, const std::string& name, PdvListKind kind,
                                PdvOutcome& out) {
    const std::optional<std::string> path = FindPdvFile(folder, name);
    if (!path) return std::nullopt;
    std::optional<PdvList> list = ReadPdvList(kind, *path);
    if (!list) return std::nullopt;
    if (!list->refusal.empty()) {
        out.listMessages.push_back(list->refusal);
        return std::nullopt;
    }
    if (list->damaged.Any()) out.listMessages.push_back(DamagedLinesMessage(*path, list->damaged));
    return list;
}

// Walks a list's lines in order. The fields of the points `evaluated` picks are computed a chunk at
// a time (on all cores unless the run asks for the plain walk); each line then reaches `onLine`
// on this thread with its fields (null for a line not evaluated). False when a stop was seen.
class ListWalk {
public:
    explicit ListWalk(PdvRun& run) : run_(run) {}

    // Each round picks points up to the chunk size, computes them, then delivers all lines passed
    // over, picked or not. The chunk counts picked points, not lines, so a list with few of them
    // may go through in one round.
    template <class Evaluated, class Compute, class OnLine>
    bool Walk(const PdvList& list, Evaluated evaluated, Compute compute, OnLine onLine) {
        const std::vector<PdvLine>& lines = list.lines;
        std::size_t i = 0;
        while (i < lines.size()) {
            index_.clear();
            std::size_t j = i;
            // At least 1, because a chunk of 0 would never move j and the loop would not end.
            const std::size_t chunk = run_.plainWalk ? 1 : static_cast<std::size_t>(std::max(1, run_.chunkPoints));
            while (j < lines.size() && index_.size() < chunk) {
                if (evaluated(lines[j])) index_.push_back(j);
                ++j;
            }
            // Sized before the workers start, so each one writes its own element and nothing is
            // reallocated under them.
            results_.assign(index_.size(), PdvPointFields{});
            if (run_.plainWalk) {
                for (std::size_t k = 0; k < index_.size(); ++k) results_[k] = compute(lines[index_[k]].point);
            } else if (!index_.empty()) {
                // Remembers the stop once seen, even if the flag changes during later polls. The
                // whole chunk is then dropped: none of its lines reaches onLine.
                bool stopSeen = false;
                RunParallelRows(
                    static_cast<int>(index_.size()),
                    [&](int r) {
                        const auto k = static_cast<std::size_t>(r);
                        results_[k] = compute(lines[index_[k]].point);
                    },
                    {},
                    [&] {
                        if (run_.hooks.yield) run_.hooks.yield(false);
                        return stopSeen = stopSeen || run_.StudyStop;
                    },
                    run_.workers);
                if (stopSeen) {
                    run_.StudyStop = false;
                    return false;
                }
            }
            std::size_t k = 0;
            for (; i < j; ++i) {
                // Checked again for each line, since onLine may yield and the stop can be set
                // there. Clearing the flag marks the request as consumed.
                if (run_.StudyStop) {
                    run_.StudyStop = false;
                    return false;
                }
                // index_ is ascending, so a single cursor k is enough to match results to lines.
                const bool has = k < index_.size() && index_[k] == i;
                onLine(lines[i], has ? &results_[k] : nullptr);
                if (has) ++k;
            }
        }
        return true;
    }

private:
    PdvRun& run_;
    std::vector<std::size_t> index_;
    std::vector<PdvPointFields> results_;
};

// The hooks are optional; an empty one is skipped here and in Yield.
void Progress(PdvRun& run, double fraction, const std::string& text) {
    if (run.hooks.progress) run.hooks.progress(fraction, text);
}

void Yield(PdvRun& run, bool repaint) {
    if (run.hooks.yield) run.hooks.yield(repaint);
}

// The picture may be missing; the marker is still recorded. The exact comparison of outline works
// because callers pass the same constant. RunPdvDab records its markers itself.
void Mark(PdvRun& run, PdvOutcome& out, const PdvPoint& p, std::int32_t colour, float outline) {
    if (run.picture)
        PaintPdvMarker(*run.picture, PdvMarkerCorners(run.map, run.MapCellPixels, p.lon, p.lat), colour, outline);
    if (outline == kPdvOutlineDvbt) out.markers.push_back(PdvMarker{p.lon, p.lat, colour});
}

// The fraction and percentage text of a line-count progress step.
std::string StepText(const std::string& lead, const std::string& what, int count, int lastIndex, double& fraction) {
    // A lastIndex of 0 counts as finished instead of dividing by zero. Count 200 of 800 gives 0.25
    // and "25.0%".
    const double share = lastIndex > 0 ? static_cast<double>(count) / lastIndex : 1.0;
    fraction = share;
    return lead + what + " -  " + FormatNumber(100 * share, "#0.0") + "%";
}

// The DVB-T check's pass over one kind of list.
bool DvbtPass(PdvRun& run, PdvOutcome& out, bool national, std::string& report) {
    const std::string folder = PdvFolder(run.AppPath);
    const int first = national ? 1 : 5;
    const int last = national ? 48 : 60;
    // Lives across all lists of the pass, so the report gets one header line although many lists
    // may bring their own.
    bool headerDone = false;
    ListWalk walk(run);
    for (int n = first; n <= last; ++n) {
        if (national)
            Progress(run, n / 49.0, "Check PDV Mux " + std::to_string(n));
        else
            Progress(run, (n - 5) / 55.0, "Check Foreign PDV Ch. " + std::to_string(n));
        Yield(run, false);
        const std::optional<PdvList> list = ReadList(
            folder, national ? NationalMuxListName(n) : ForeignChannelListName(n),
            national ? PdvListKind::National : PdvListKind::Foreign, out);
        if (!list) continue;
        int points = 1;
        const bool done = walk.Walk(
            *list,
            [&](const PdvLine& line) { return line.kind == PdvLineKind::Point && InsideMap(run.map, line.point); },
            [&](const PdvPoint& p) { return PdvFieldsAt(PdvVariant::Dvbt, p, run.transmitters, 300, run.field); },
            [&](const PdvLine& line, const PdvPointFields* fields) {
                if (line.kind == PdvLineKind::Header && !headerDone) {
                    report += PdvHeaderLine(line.text) + kCrLf;
                    headerDone = true;
                }
                if (!fields) return;
                const PdvVerdict v = PdvClass(PdvVariant::Dvbt, national, line.point, run.transmitters, *fields, run.rx);
                // bestSlot is used directly as an index, which holds only while transmitters keeps
                // slot s at index s.
                if (v.Reported())
                    report += PdvPointLine(line.text, v.level, run.transmitters[static_cast<std::size_t>(v.bestSlot)].site) +
                              kCrLf;
                ++points;
                if (v.marker) {
                    Mark(run, out, line.point, v.Colour(), kPdvOutlineDvbt);
                    // points starts at 1 and is raised before this test, so the first repaint can
                    // come at the 49th evaluated point of a list, and only if that point has a
                    // marker.
                    if (points % 50 == 0) Yield(run, true);
                }
            });
        if (!done) return false;
    }
    Yield(run, true);
    return true;
}

// Falls back to the first transmitter when the slot is not found, so the list must not be empty.
const PdvTransmitter& TxOfSlot(const std::vector<PdvTransmitter>& txs, int slot) {
    for (const PdvTransmitter& t : txs)
        if (t.slot == slot) return t;
    return txs.front();
}

}  // namespace

PdvOutcome RunPdvt(PdvRun& run) {
    run.StudyStop = false;
    PdvOutcome out;
    std::string report = std::string("PDV NAZIONALI") + kCrLf;
    // A stopped run returns here without a report, but the markers and list messages gathered so
    // far stay in the outcome.
    if (!DvbtPass(run, out, true, report)) return out;
    report += std::string(kCrLf) + "PDV ESTERI" + kCrLf;
    if (!DvbtPass(run, out, false, report)) return out;
    out.report = report + kCrLf;
    out.completed = true;
    return out;
}

PdvOutcome RunPdvt2(PdvRun& run, int channel) {
    run.StudyStop = false;
    PdvOutcome out;
    std::string report;
    const std::string folder = PdvFolder(run.AppPath);
    const std::string ch = std::to_string(channel);
    ListWalk walk(run);
    for (const bool national : {true, false}) {
        const std::optional<PdvList> list =
            ReadList(folder, national ? T2NationalListName(channel) : T2ForeignListName(channel),
                     national ? PdvListKind::T2National : PdvListKind::T2Foreign, out);
        if (list) {
            // The section heading is written only when its list was read, unlike RunPdvt, which
            // writes both headings regardless.
            report += national ? std::string("PDV NAZIONALI") + kCrLf : std::string(kCrLf) + "PDV ESTERI" + kCrLf;
            // Remembers whether a marker was due since the last progress step, so that a step
            // without new ones asks for no repaint.
            bool drawn = false;
            const std::string lead = national ? "Check National PDV - Mux " : "Check International PDV - Mux ";
            const bool done = walk.Walk(
                *list,
                [&](const PdvLine& line) {
                    return line.kind == PdvLineKind::Point && InsideMap(run.map, line.point);
                },
                [&](const PdvPoint& p) { return PdvFieldsAt(PdvVariant::Dvbt2, p, run.transmitters, 300, run.field); },
                [&](const PdvLine& line, const PdvPointFields* fields) {
                    if (line.kind == PdvLineKind::Header) report += PdvHeaderLine(line.text) + kCrLf;
                    if (fields) {
                        const PdvVerdict v =
                            PdvClass(PdvVariant::Dvbt2, national, line.point, run.transmitters, *fields, run.rx);
                        if (v.Reported())
                            report += PdvPointLine(line.text, v.level, TxOfSlot(run.transmitters, v.bestSlot).site) +
                                      kCrLf;
                        if (v.marker) {
                            drawn = true;
                            Mark(run, out, line.point, v.Colour(), kPdvOutlineDvbt);
                        }
                    }
                    if (line.count % 200 == 0) {
                        double fraction = 0;
                        const std::string text = StepText(lead, ch, line.count, list->lastIndex, fraction);
                        Progress(run, fraction, text);
                        ++out.progressSteps;
                        Yield(run, drawn);
                        drawn = false;
                    }
                });
            if (!done) return out;
        }
        Yield(run, true);
    }
    out.report = report + kCrLf;
    out.completed = true;
    return out;
}

// Changes the caller's propagation settings and does not put them back: after a full run they hold
// height 10, clutter 2, the time percentage ti and the last model chosen.
PdvOutcome RunPdvDab(PdvRun& run, const std::string& block, const PdvDabArgs& args, PropagationSettings& prop) {
    run.StudyStop = false;
    PdvOutcome out;
    prop.PropRxHeight = 10;
    prop.PropClutter = 2;  // Open/Rural
    // Two digits, as the region is compared as text: 3 becomes "03".
    const std::string bacino = FormatNumber(args.bacino, "00");
    const std::string folder = PdvFolder(run.AppPath, "dab");
    std::string report;
    ListWalk walk(run);
    for (const bool national : {true, false}) {
        // Has to be set before the walk, which computes the fields; national and foreign points
        // use different time percentages.
        prop.PropTimePercent = national ? args.tn : args.ti;
        const std::optional<PdvList> list = ReadList(
            folder, national ? DabNationalListName(block) : DabForeignListName(block), PdvListKind::Dab, out);
        if (!list) continue;
        report += std::string(kCrLf) + (national ? "PDV NAZIONALI" : "PDV ESTERI") +
                  (args.expallpdv ? "" : " NON RISPETTATI") + kCrLf;
        const std::string lead = national ? "Check National PDV - Mux " : "Check International PDV - Mux ";
        const bool done = walk.Walk(
            *list,
            [&](const PdvLine& line) {
                // National points of the run's own region are left out entirely. Points off the
                // map are computed too, because they are reported and recorded; only the painting
                // below is limited to the map.
                return line.kind == PdvLineKind::Point && !(national && line.point.region == bacino);
            },
            [&](const PdvPoint& p) { return PdvFieldsAt(PdvVariant::Dab, p, run.transmitters, args.pdvray, run.field); },
            [&](const PdvLine& line, const PdvPointFields* fields) {
                if (line.kind == PdvLineKind::Header) report += PdvDabHeaderLine(line.text) + kCrLf;
                if (fields) {
                    // Applied here, in line order on the calling thread, rather than in the
                    // workers, so the last non-empty model in list order wins however the rows
                    // were shared out.
                    for (const PdvTxField& f : fields->fields)
                        if (!f.chosenModel.empty()) prop.PropModelName = out.modelInForce = f.chosenModel;
                    const PdvDabVerdict v = PdvDabSum(*fields, line.point.limit);
                    // Without expallpdv only served points at or above their limit are listed,
                    // matching the "NON RISPETTATI" heading.
                    if (v.Served() && (args.expallpdv || v.summed >= line.point.limit))
                        report += PdvDabPointLine(line.text, v.summed, TxOfSlot(run.transmitters, v.bestSlot).site,
                                                  v.best, v.bestModel) +
                                  kCrLf;
                    out.markers.push_back(PdvMarker{line.point.lon, line.point.lat, v.colour});
                    if (v.wanted && InsideMap(run.map, line.point) && run.picture)
                        PaintPdvMarker(*run.picture,
                                       PdvMarkerCorners(run.map, run.MapCellPixels, line.point.lon, line.point.lat),
                                       v.colour, kPdvOutlineDab);
                }
                if (line.count % 100 == 0) {
                    double fraction = 0;
                    const std::string text = StepText(lead, block, line.count, list->lastIndex, fraction);
                    Progress(run, fraction, text);
                    ++out.progressSteps;
                    Yield(run, true);
                }
            });
        if (!done) return out;
    }
    Yield(run, true);
    out.report = report + kCrLf;
    out.completed = true;
    return out;
}

}  // namespace nebw
