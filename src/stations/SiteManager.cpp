/*
 * Carries out the commands of the site manager window against one site file. Choosing an entry
 * fills the boxes and remembers their texts; leaving a box compares the boxes with those texts and
 * picks the edit mode; saving reads the file afresh and appends or replaces a line according to
 * that mode. The mode, the colour and the remembered texts live in a state object owned elsewhere,
 * so they outlast this one. File errors end as a message, except in Form_Load, whose caller
 * receives them.
 */
#include "stations/SiteManager.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "stations/SiteFile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace nebw {

namespace {

constexpr const char* kMissingSiteFile = "Unable to find site's dBase ";

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }
// The form in which a save or a delete looks a name up and hands it to the site lists, so that
// outer blanks and letter case do not separate two spellings of one site.
std::string ListedName(std::string_view entry) { return UpperCaseName(Trimmed(entry)); }

// The colour field of a site the reader took: a number, or blank for none.
std::int32_t ColourOf(std::string_view text) {
    // Rounded, then clamped to the 24-bit range so that the cast cannot overflow: 16777300 gives
    // 16777215 and -5 gives 0. An infinity or NaN ends as 0.
    const double v = std::nearbyint(FieldNumberOr(text, 0).value_or(0));
    return std::isfinite(v) ? static_cast<std::int32_t>(std::clamp(v, 0.0, 16777215.0)) : 0;
}

}  // namespace

SiteManager::SiteManager(SiteManagerState& state, const std::string& sitePath, UserInteraction& ui,
                         SiteManagerHooks hooks)
    : state_(state), sitePath_(sitePath), ui_(ui), hooks_(std::move(hooks)) {}

void SiteManager::Report(const std::exception& e) { ui_.Message(e.what()); }

void SiteManager::inspost() {
    controls.Label19 = "Add/Edit/Delete Site";
    controls.Image1 = false;
    controls.Image2 = false;
}

void SiteManager::modifpost() {
    state_.SiteEditMode = kSiteChange;
    controls.Label19 = "Edit Site";
    controls.Image1 = false;
    controls.Image2 = true;
}

void SiteManager::canc() {
    state_.SiteEditMode = kSiteDelete;
    controls.Label19 = "Delete Site";
    controls.Image1 = true;
    controls.Image2 = false;
}

std::vector<std::string> SiteManager::Form_Load() {
    controls.Image1 = false;
    controls.Image2 = false;
    controls.Label6Shown = false;
    return SiteListNames(sitePath_, SiteListRule::TwoFields);
}

void SiteManager::Combo2_Click() {
    if (!FileExists(sitePath_)) {
        ui_.Message(kMissingSiteFile + sitePath_);
        return;
    }
    std::optional<SiteRecord> site;
    try {
        site = FindSite(sitePath_, controls.Combo2);
    } catch (const std::exception& e) {
        Report(e);
        return;
    }
    controls.Image1 = false;
    controls.Image2 = false;
    controls.Label6.clear();
    // Without a match the boxes and LoadedTexts keep the earlier site, with Delete and Save
    // switched off above.
    if (!site) return;
    // The reader took only sites whose positions read.
    if (hooks_.SetProbePoint)
        hooks_.SetProbePoint(CoordinateField(site->Longitude, 0).value_or(0), CoordinateField(site->Latitude, 1).value_or(0));
    controls.txtSite[kSiteManagerNameBox] = site->Name;
    controls.txtSite[kSiteLonBox] = site->Longitude;
    controls.txtSite[kSiteLatBox] = site->Latitude;
    controls.txtSite[kSiteElevationBox] = site->Elevation;
    state_.Colour = ColourOf(site->Colour);
    controls.txtSiteColourBack = state_.Colour;
    controls.Image1 = true;
    // Taken after the boxes are filled, so that txtSite_LostFocus compares later edits with the
    // texts the file gave.
    state_.LoadedTexts = controls.txtSite;
}

// Tidies box i, then works out from the boxes what a save would do: another name means a new site,
// the same name with another box altered means a change, and no difference leaves nothing to save.
// An empty name or coordinate returns early, with mode and buttons as they were.
void SiteManager::txtSite_LostFocus(int i) {
    std::string& text = controls.txtSite.at(static_cast<std::size_t>(i));
    if (i == kSiteManagerNameBox) {
        text = UpperCaseName(text);
        if (text.empty()) return;
    } else if (i == kSiteLonBox || i == kSiteLatBox) {
        if (text.empty()) return;
        text = NormaliseCoordText(text, i == kSiteLatBox ? 1 : 0, ui_);
        ui_.Yield();
    } else if (i == kSiteElevationBox) {
        // Text that is no elevation stays as typed, for the save to refuse naming the box.
        const SiteElevationField elevation = SiteElevationFromBox("Elevation", text);
        if (!elevation.Refusal) text = Trimmed(elevation.Text);
    }

    const std::array<std::string, 5>& loaded = state_.LoadedTexts;
    if (controls.txtSite[kSiteManagerNameBox] != loaded[kSiteManagerNameBox]) {
        state_.SiteEditMode = kSiteNew;
        controls.Label6 = "New";
    } else {
        // The name is already known to be equal, so the comparison starts at box 1.
        if (std::equal(controls.txtSite.begin() + 1, controls.txtSite.end(), loaded.begin() + 1)) {
            controls.Image1 = true;
            controls.Image2 = false;
            controls.Label6Shown = false;
            return;
        }
        controls.Image1 = true;
        state_.SiteEditMode = kSiteChange;
        controls.Label6 = "Edit";
    }
    controls.Image2 = true;
    controls.Label6Shown = true;
}

// The remembered texts are emptied with the boxes, so the next name typed differs from them and
// txtSite_LostFocus takes it for a new site. The colour stays, and a new site is saved with it
// unless another is chosen.
void SiteManager::ClearBoxes() {
    for (int i = kSiteManagerNameBox; i <= kSiteElevationBox; ++i) {
        controls.txtSite.at(static_cast<std::size_t>(i)).clear();
        state_.LoadedTexts.at(static_cast<std::size_t>(i)).clear();
    }
    controls.Combo2.clear();
    controls.Image1 = false;
    controls.Image2 = false;
}

// Refused input returns with the boxes kept for correction, while a completed save or a declined
// change ends with them cleared. In delete mode neither branch below applies and nothing is
// written.
void SiteManager::Image2_Click() {
    std::array<std::string, 5>& box = controls.txtSite;
    if (box[kSiteLonBox].empty()) return ui_.Message("Longitude field not valid");
    if (box[kSiteLatBox].empty()) return ui_.Message("Latitude field not valid");
    // The site file stores only a coordinate its reader takes back.
    if (auto refusal = TidyCoordinateBox("Longitude", box[kSiteLonBox], 0)) return ui_.Message(*refusal);
    if (auto refusal = TidyCoordinateBox("Latitude", box[kSiteLatBox], 1)) return ui_.Message(*refusal);
    if (Trimmed(box[kSiteManagerNameBox]).empty()) return ui_.Message("Site Name field not valid");

    // An empty elevation is 0.0; letters are no elevation.
    const SiteElevationField elevation = SiteElevationFromBox("Elevation", box[kSiteElevationBox]);
    if (elevation.Refusal) return ui_.Message(*elevation.Refusal);

    const std::string name = ListedName(box[kSiteManagerNameBox]);
    const SiteRecord record{name, box[kSiteLonBox], box[kSiteLatBox], elevation.Text, std::to_string(state_.Colour)};
    if (!FileExists(sitePath_)) return ui_.Message(kMissingSiteFile + sitePath_);
    try {
        std::vector<std::string> lines = ReadSiteFileLines(sitePath_);
        bool written = false;
        if (state_.SiteEditMode == kSiteNew) {
            // The lines were read within this same command, so the duplicate test also sees sites
            // added by another window.
            if (FindSiteLine(lines, name)) return ui_.Message("Site Name already exist");
            AppendSiteLine(sitePath_, SiteRecordLine(record));
            written = true;
        } else if (state_.SiteEditMode == kSiteChange) {
            const std::string listed = ListedName(controls.Combo2);
            // The line is found by the entry chosen in Combo2, while the record written there
            // carries the name from the box. The old name leaves the lists here and the new one
            // joins them below.
            if (const auto at = FindSiteLine(lines, listed); !at) {
                ui_.Message("Unable to find Site Name");
            } else if (ui_.AskYesNo("Changing " + Trimmed(controls.Combo2) + ". Are you sure?") == Answer::Yes) {
                lines[*at] = SiteRecordLine(record);
                WriteSiteFileLines(sitePath_, lines);
                if (hooks_.RemoveFromSiteLists) hooks_.RemoveFromSiteLists(listed);
                written = true;
            }
        }
        if (written && hooks_.AddToSiteLists) hooks_.AddToSiteLists(name);
    } catch (const std::exception& e) {
        Report(e);
    }
    if (hooks_.DrawSiteMarkers) hooks_.DrawSiteMarkers();
    ClearBoxes();
    controls.Label6Shown = false;
    ui_.Yield();
}

void SiteManager::Image1_Click() {
    const std::string wanted = ListedName(controls.Combo2);
    if (!FileExists(sitePath_)) return ui_.Message(kMissingSiteFile + sitePath_);
    try {
        std::vector<std::string> lines = ReadSiteFileLines(sitePath_);
        // The question is asked only for a name the file holds; otherwise the boxes are just
        // cleared.
        if (const auto at = FindSiteLine(lines, wanted);
            at && ui_.AskYesNo("Deleting " + wanted + ". Are you sure?") == Answer::Yes) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
            WriteSiteFileLines(sitePath_, lines);
            if (hooks_.RemoveFromSiteLists) hooks_.RemoveFromSiteLists(wanted);
            if (hooks_.DrawSiteMarkers) hooks_.DrawSiteMarkers();
        }
    } catch (const std::exception& e) {
        Report(e);
    }
    ClearBoxes();
    ui_.Yield();
}

void SiteManager::ColourChosen(std::int32_t colour) {
    state_.Colour = colour;
    controls.txtSiteColourBack = colour;
}

}  // namespace nebw
