/*
 * Turns pointer positions into press choices, status-strip texts and pan arithmetic, without
 * touching a window. PointerCells scales pixels to grid cells, and the resulting MapPointer feeds
 * the press, read-out and pan functions. A pan takes three steps in order: PanGrabAt at the press,
 * PanReleaseAt with that grab at the release, then ApplyPanRelease. Only this last step writes to
 * the caller's map, view and TxCurrent; the other functions return their results.
 */
#include "mapview/MouseReadout.h"

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "stations/StationSlots.h"

#include <stdexcept>

namespace nebw {

namespace {
// The distance and the heights are single-precision values: formatted with their 7 digits.
constexpr int kSingleDigits = 7;
}  // namespace

MapPointer PointerCells(double x, double y, double MapCellPixels) {
    return {x / MapCellPixels, y / MapCellPixels};
}

PressActions PressActionsFor(MouseButton button, MapPointer at, int MapGridSize, const PressFlags& flags) {
    PressActions a;
    if (flags.PoligMov) {
        a.tool = PressTool::DropVertex;
    } else if (flags.MaxElevMode) {
        a.tool = PressTool::MaxElevStep;
    } else if (flags.ZoomWindowMode) {
        a.tool = PressTool::ZoomWindowStep;
    } else {
        const double N = MapGridSize;
        // An armed pan tool makes this false, so one press can't both start a pan and open a
        // profile or the pop-up.
        const bool free = flags.MapShown && !flags.PanMode && !flags.ZoomBusy;
        a.panStart = flags.PanMode;
        a.profile = button == MouseButton::Left && free;
        a.popup = button == MouseButton::Right && free && 0 < at.u && at.u < N && 0 < at.v && at.v < N;
    }
    return a;
}

std::string ReadoutDistanceText(double metres) {
    // Exactly 1000 m still takes two decimals: 1000 gives "1.00", 1500 gives "1.5".
    return FormatNumber(metres / 1000, metres > 1000 ? "#0.0" : "#0.00", kSingleDigits);
}

std::string ReadoutDelayText(double metres, float TxDelayUs) {
    // + 0.0 turns a negative zero into a plain "0".
    return NumberText(RoundHalfEven(metres / 300 + static_cast<double>(TxDelayUs)) + 0.0);
}

MouseReadout ReadoutAt(MapPointer at, const ReadoutInput& in) {
    MouseReadout r;
    const double N = in.map.MapGridSize;
    // Written as a negated "inside" test so that a NaN position, for which every comparison is
    // false, is refused too.
    if (in.PrjLoading || !(1 < at.u && at.u < N && 1 < at.v && at.v < N)) return r;

    const ArcSecondPoint probe = PixelToGeo(in.map, at.u, N - at.v);
    r.positionShown = true;
    r.ProbeLon = probe.lon;
    r.ProbeLat = probe.lat;
    r.Label10 = FormatCoord(probe.lon, 0);
    r.Label11 = FormatCoord(probe.lat, 1);

    // Tested before the pan and zoom flags, so without a painted map the dashes appear even while
    // one of those is active.
    if (!in.MapShown) {
        r.valuesShown = true;
        r.Label14 = r.Label27 = r.Label56 = r.Label66 = kReadoutNone;
        return r;
    }
    if (in.PanMode || in.ZoomBusy) return r;

    r.measured = true;
    r.valuesShown = true;
    const float h = in.terrainHeight(probe.lon, probe.lat);
    r.DemPointHeight = h;
    r.Label14 = FormatSingle(h, "#0.0");
    const double d = DistAzEl(in.tx.TxLat, probe.lat, in.tx.TxLon, probe.lon, in.tx.TxHeightAsl, h).distance;
    r.Label27 = ReadoutDistanceText(d);
    r.Label66 = ReadoutDelayText(d, in.tx.TxDelayUs);
    // The limit itself is already too far: at exactly 300000 m the field function isn't called.
    if (d >= kReadoutFieldLimit) {
        r.Label56 = kReadoutNone;
    } else {
        try {
            const FieldResult f = in.field(probe.lon, probe.lat, in.TxCurrent, 1);
            r.Label56 = FormatSingle(f.E - f.loss1 - f.loss2, "#0.0");
        } catch (const std::logic_error&) {
            // A model whose table is not loaded (chosen in the option dialog, not yet saved) has no
            // field to show; the study reports it when it is run.
            r.Label56 = kReadoutNone;
        }
    }
    return r;
}

PanGrab PanGrabAt(const MapWindow& map, MapPointer at, double MapCellPixels) {
    const double N = map.MapGridSize;
    const ArcSecondPoint p = PixelToGeo(map, Int(100 * at.u) / 100, N - Int(100 * at.v) / 100);
    return {p.lon, p.lat, MapCellPixels * at.u, MapCellPixels * at.v};
}

PanRelease PanReleaseAt(const MapWindow& map, const PanGrab& grab, double X2, double Y2, MapPointer at) {
    PanRelease r{false, map.MapCentreLon, map.MapCentreLat};
    if (grab.X1 == X2 && grab.Y1 == Y2) return r;
    const ArcSecondPoint p = PixelToGeo(map, at.u, map.MapGridSize - at.v);
    r.moved = true;
    // The centre moves against the drag: ground grabbed at latitude 1000 and released over 900
    // raises the centre by 100.
    r.MapCentreLat = map.MapCentreLat + (grab.PanLat1 - p.lat);
    r.MapCentreLon = map.MapCentreLon + (grab.PanLon1 - p.lon);
    return r;
}

void ApplyPanRelease(const PanRelease& release, MapWindow& map, MapViewState& view, std::int16_t& TxCurrent) {
    // The picture and the loaded terrain belong to the old centre, so both flags fall together
    // with the change of centre.
    if (release.moved) {
        view.MapShown = false;
        view.MapDemLoaded = false;
        map.MapCentreLon = release.MapCentreLon;
        map.MapCentreLat = release.MapCentreLat;
    }
    view.PanMode = false;
    view.UiBusy = false;
    TxCurrent = 0;
}

}  // namespace nebw
