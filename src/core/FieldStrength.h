#pragma once
// The field one transmitter slot produces at one receiving point: free-space field of the
// station's e.r.p. toward the point (with its three-dimensional antenna pattern), the two loss
// terms of the propagation model over the terrain profile, the arrival delay and direction.
// Every area study, check, point study and read-out reaches the propagation models through here.
//
// Reentrant: it reads the slots, the settings, the map window's refractivity and the model tables
// and writes nothing; what a single-threaded program would leave in shared variables comes back
// in the result. Any number of threads may call it at once.

#include <cstdint>
#include <optional>
#include <string>

#include "core/Coordinates.h"
#include "core/FieldResult.h"
#include "core/P1546.h"
#include "core/P1812.h"
#include "core/PropagationSettings.h"
#include "core/Transmitter.h"

namespace nebw {

class TileCache;
class P1546CurveTable;
class OwnCurveTable;
struct MapWindow;

// What the computation reads besides the point and the slot.
struct FieldContext {
    TileCache& tiles;
    const TransmitterTable& stations;            // the station slots
    const PropagationSettings& prop;
    const MapWindow& map;                        // DeltaN and N0 of the map centre (P.1812)
    const P1546CurveTable* p1546 = nullptr;      // needed by the P.1546 models
    const OwnCurveTable* ownCurves = nullptr;    // needed by "NEB Curves VKQ"; null until loaded
    // The caller reads only the field result (an area study): the P.1812 effective height, a
    // figure of the point studies, is then not worked out and stays 0.
    bool resultOnly = false;
};

struct FieldComputation {
    FieldResult result;  // level = E - loss1 - loss2
    double CalcSeaPath = 0;            // % of profile points at height 0 (0 without terrain)
    std::int32_t CalcEffHeight = 0;    // effective height of the transmitting antenna, m
    int AntRelAzimuth = 0;             // degrees 0..359 from the pattern's reference direction
    double AntRelDepression = 0;       // degrees below the antenna's tilted horizontal
    double AntGain = 0;                // relative power of the vertical table there
    float rxHeight = 0;                // receiving antenna above sea level, m
    // The model a model choice selected; the caller (on the user's thread) writes it into
    // PropModelName, where it stays for later computations. Empty when nothing was chosen.
    std::string chosenModel;
};

// Relative power of the slot's vertical table at a relative azimuth (degrees, any value: wrapped
// into 0..360) and a depression (degrees below the horizontal): bilinear between the 10-degree
// columns and the rows of the table's depression steps; 1e-8 where the interpolated field is 0.
double AntennaGain(double relAz, double relDepression, const AntennaPattern& pattern);

// What each ITU-R model reads of a station, the settings and the map window.
P1812Settings P1812SettingsOf(const TransmitterRecord& tx, const PropagationSettings& prop, const MapWindow& map);
P1546Settings P1546SettingsOf(const TransmitterRecord& tx, const PropagationSettings& prop);

// The field of slot `station` (0..20) at (lon, lat) in arc-seconds. useTerrain 0 computes only
// the free-space field, delay and direction (both losses 0); any other value also builds the
// 105 m terrain profile and applies the model of ctx.prop.PropModelName, or the one the model
// choice selects (only with terrain and an ITU-R model in use). With terrain, a P.1546 model
// without ctx.p1546 and the own-curve model without ctx.ownCurves throw std::logic_error.
FieldComputation FieldStrengthAt(const FieldContext& ctx, ArcSecondCoordinate lon, ArcSecondCoordinate lat,
                                 int station, int useTerrain, std::optional<int> modelChoice = std::nullopt);

}  // namespace nebw
