/*
 * Turns the link inputs of now into a computed, kept and displayed result. One key, made from the
 * settings, an optional path-finder pick and the terrain folder, both stores the run and fetches
 * it back. The link run prepares the result window first, then makes the key, computes, keeps and
 * shows; a missing key or a refused run ends it after a message, with nothing kept.
 */
#include "radiolink/ui/LinkRun.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "core/Interaction.h"
#include "core/MissingTerrain.h"
#include "core/TerrainTiles.h"
#include "radiolink/LinkComputation.h"
#include "radiolink/LinkMissingTerrain.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "stations/StationsFile.h"  // StationSaveDate, StationSaveTime

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace nebw {

LinkKeyReading LinkKeyOfNow(const AppState& state, LinkOfNow which) {
    const RadioLinkState& link = state.radioLink;
    // The pick counts only while the result comes from the path finder; otherwise a null pick
    // makes the key from the boxes alone.
    const bool pick = which == LinkOfNow::Shown && link.LinkFromPathFinder != 0 && link.PathFinderPick;
    const std::string terrain = state.terrain.tiles ? state.terrain.tiles->GeoFolder() : std::string();
    return LinkKeyOfNow({state.settings.Link, pick ? &*link.PathFinderPick : nullptr, terrain});
}

std::optional<LinkInput> ReadLinkBoxes(const AppState& state, UserInteraction& ui, bool txPosition, bool rxPosition) {
    LinkInputReading reading = ReadLinkInput(state.settings.Link, txPosition, rxPosition);
    if (!reading.Input) ui.Message(reading.Refusal, "NEBW");
    return std::move(reading.Input);
}

std::optional<LinkInput> PathFinderRunInput(const AppState& state, UserInteraction& ui, const PathFinderLink& pick) {
    // Neither position is asked of the boxes, because the pick supplies both ends.
    const std::optional<LinkInput> boxes = ReadLinkBoxes(state, ui, false, false);
    if (!boxes) return std::nullopt;
    return PathFinderLinkInput(pick, *boxes);
}

void TrattaSingola_GPT(AppState& state, UserInteraction& ui, WindowOpeners& windows) {
    RadioLinkState& link = state.radioLink;
    if (!state.terrain.tiles) return;
    TileCache& tiles = *state.terrain.tiles;
    Form08& target = windows.LinkResult();
    target.PrepareLinkWindow();

    const LinkKeyReading now = LinkKeyOfNow(state, LinkOfNow::Shown);
    if (!now.Key) {
        ui.Message(now.Refusal, "NEBW");
        return;
    }
    const std::time_t started = std::time(nullptr);
    const LinkClock clock = link.Results.ClockFor(*now.Key, {StationSaveDate(started), StationSaveTime(started)});
    LinkRunResult run = ComputeLink(now.Key->input, clock, tiles);
    if (run.End == LinkRunEnd::Refused) {
        ui.Message(run.Message);
        return;
    }
    // The run is moved into Results below, so the missing tiles and the budget figures are taken
    // from it first.
    const std::vector<std::string> missingTiles = LinkMissingTiles(run, tiles);
    link.CalcLevel = static_cast<float>(run.Budget.LoS);
    link.LinkTerrainLoss = static_cast<float>(run.Budget.TL);
    link.Results.Keep(*now.Key, std::move(run));
    const LinkRunResult& kept = *link.Results.Current(now.Key);
    target.ShowLinkResult(kept);
    // With another end the figures are still written, but the result window is not raised and the
    // link window stays.
    if (kept.End == LinkRunEnd::Shown) {
        target.show();
        target.raise();
        if (Form04* linkWindow = windows.RadioLinkIfLoaded()) linkWindow->hide();
    }
    TellMissingTiles(missingTiles, tiles, ui);
}

}  // namespace nebw
