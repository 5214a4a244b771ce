#pragma once
// The protection-point checks: at each point of the lists, the field of the project's wanted
// transmitters, turned into a protection-ratio excess and a class (DVB-T, DVB-T2) or into a power
// sum against the limit (DAB); a marker on the map and a report line for the points that need
// one. The fields of a chunk of points are computed on all cores; classes, markers, report lines,
// progress and the model name left in force follow line order on the calling thread, so a run
// gives what the plain one-point-after-another walk gives.

#include "core/MapWindow.h"
#include "core/PropagationSettings.h"
#include "core/ProtectionState.h"
#include "protection/PdvLists.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nebw {

class PixelSurface;
class RxDiscriminationTable;
struct StationSlots;
struct StudyColumns;

// What a check reads of one transmitter slot.
struct PdvTransmitter {
    int slot = 0;
    bool wanted = false;   // used and not an interferer
    double channel = 0;    // the channel text read as a number
    double lon = 0;        // arc-seconds
    double lat = 0;
    double freqMHz = 0;
    int polarisation = 0;  // 0 vertical, 1 horizontal, 2 dual
    std::string site;
};

// Slots 0..TxLast; wanted from the study settings' columns.
std::vector<PdvTransmitter> PdvTransmittersOf(const StationSlots& stations, const StudyColumns& columns);

// One transmitter's field at a point.
struct PdvTxField {
    int slot = 0;
    float level = 0;            // E - loss1 - loss2, dBµV/m
    float reverseAzimuth = 0;   // degrees: the direction of the transmitter seen from the point
    std::string model;          // the model used (with a model choice), else empty
    std::string chosenModel;    // the name a model choice put in force, else empty
};

// The field of a slot at (lon, lat) in arc-seconds. Called from several threads at once.
using PdvFieldFunction = std::function<PdvTxField(int slot, double lon, double lat)>;

// The transmitters a point is evaluated against: every one that qualifies sets the marker flag;
// those closer than the radius have their field computed, in slot order.
struct PdvPointFields {
    bool marker = false;  // a qualifying transmitter exists
    std::vector<PdvTxField> fields;
};

enum class PdvVariant { Dvbt, Dvbt2, Dab };

// Qualifying: wanted, and for DVB-T on the point's channel. Distance strictly below radiusKm.
PdvPointFields PdvFieldsAt(PdvVariant variant, const PdvPoint& point, const std::vector<PdvTransmitter>& txs,
                           double radiusKm, const PdvFieldFunction& field);

struct PdvExcessResult {
    double excess = 0;     // dB
    double redMargin = 15; // dB: red above it
    double d = 0;          // receiving-antenna discrimination used, dB
};

// The excess of one transmitter at a point. DVB-T national: level + 21 - limit, margin 15.
// DVB-T foreign: discrimination d (table by angle and band when the azimuth is given, 15 more for
// a cross polarisation, at most 15): level + 21 - d - limit, margin 15 - d. DVB-T2: the point's own
// ratio P, the table only for an azimuth other than 0: level + P - d - limit, margin 0 when both
// azimuth (other than 0) and polarisation are known, else 15 - d.
PdvExcessResult PdvExcess(PdvVariant variant, bool national, const PdvPoint& point, const PdvTransmitter& tx,
                          const PdvTxField& field, const RxDiscriminationTable& rx);

enum class PdvClassKind { Green, Yellow, Red };

struct PdvVerdict {
    bool marker = false;
    PdvClassKind cls = PdvClassKind::Green;
    double excess = -1;     // the largest excess; -1 when nothing was evaluated
    float level = 0;        // level of the transmitter that gave it
    int bestSlot = -1;      // and its slot (the lower slot on a tie)
    std::int32_t Colour() const;
    bool Reported() const { return cls != PdvClassKind::Green; }
};

// Red when any evaluated transmitter's excess is above its own red margin; else yellow when the
// largest excess is 0 or more; else green. The order of the slots does not change the class.
PdvVerdict PdvClass(PdvVariant variant, bool national, const PdvPoint& point, const std::vector<PdvTransmitter>& txs,
                    const PdvPointFields& fields, const RxDiscriminationTable& rx);

// DAB: the power sum of the fields and the best server.
struct PdvDabVerdict {
    bool wanted = false;       // a wanted transmitter exists
    double summed = 0;         // 10 log10 of the summed powers; 0 with none in range
    int bestSlot = -1;
    float best = -99;          // level of the best server; -99 with none above it
    std::string bestModel = "--";
    std::int32_t colour = 0;   // violated red, respected green, no server grey
    bool Served() const { return best > -99; }
};
PdvDabVerdict PdvDabSum(const PdvPointFields& fields, double limit);

// What a check leaves for its window.
struct PdvRunHooks {
    // The progress bar (fraction of its frame) and the status text.
    std::function<void(double fraction, const std::string& text)> progress;
    // Gives the window system its turn; with repaint, the picture is shown as painted so far.
    std::function<void(bool repaint)> yield;
};

struct PdvRun {
    std::string AppPath;
    const MapWindow& map;
    double MapCellPixels = 4.0;
    std::vector<PdvTransmitter> transmitters;
    const RxDiscriminationTable& rx;
    PdvFieldFunction field;
    PixelSurface* picture = nullptr;  // markers are painted here when set
    bool& StudyStop;                  // cleared as the check starts; a stop seen is cleared again
    PdvRunHooks hooks;
    int workers = 0;                  // 0: every core
    int chunkPoints = 256;            // points whose fields are computed together
    // Every point's fields computed in its turn on the calling thread; tests compare with it.
    bool plainWalk = false;
};

struct PdvOutcome {
    bool completed = false;           // false: stopped, no report
    std::string report;               // the whole report file (UTF-8), final CRLF included
    std::vector<PdvMarker> markers;   // DVB-T: the markers painted; DAB: every evaluated point
    std::string modelInForce;         // the last model a model choice put in force; empty: none
    int progressSteps = 0;            // progress calls of the line-count steps (DVB-T2, DAB)
    // A list refused, or one that left points out, each named: shown when the check ends.
    std::vector<std::string> listMessages;
};

// DVB-T: national mux lists 1..48 and foreign channel lists 5..60 of the program folder's pdv/.
PdvOutcome RunPdvt(PdvRun& run);
// DVB-T2: the national and foreign lists of one channel in pdv/.
PdvOutcome RunPdvt2(PdvRun& run, int channel);

struct PdvDabArgs {
    int bacino = 3;          // region whose national points are left out
    double pdvray = 500;     // km
    int tn = 10;             // time percentages, national and foreign points
    int ti = 1;
    int propmod = 0;         // model choice (the field function applies it)
    bool expallpdv = false;  // report every served point
};
// DAB: the national and foreign lists of the block in pdv/dab/. Sets the receiving height (10 m),
// the clutter (Open/Rural) and the time percentage of each pass in `prop`, and the model name a
// model choice puts in force; the caller puts them back.
PdvOutcome RunPdvDab(PdvRun& run, const std::string& block, const PdvDabArgs& args, PropagationSettings& prop);

}  // namespace nebw
