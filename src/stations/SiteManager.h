#pragma once
// The logic behind the site database manager ("Site dBase Manager"): add a site to the site file
// in use, change the position, elevation or colour of a site, delete a site. Every write goes to
// the file at once; the window then updates the five site lists and the site markers through the
// hooks.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nebw {

class UserInteraction;

enum SiteEditModes : std::int16_t {
    kSiteNew = 0,
    kSiteChange = 1,
    kSiteDelete = 2,
};

// Indices of the txtSite boxes.
enum SiteBox : int {
    kSiteManagerNameBox = 0,
    kSiteLonBox = 1,
    kSiteLatBox = 2,
    kSiteElevationBox = 3,
    kSiteColourBox = 4,  // hidden; its back colour is the site's colour
};

// What lasts for the whole run, whether or not the window is loaded.
struct SiteManagerState {
    std::int16_t SiteEditMode = kSiteNew;
    std::int32_t Colour = 0;                // red + 256 green + 65536 blue; field 4 of every save
    std::array<std::string, 5> LoadedTexts;  // txtSite(0..4) right after a site was chosen
};

// What the window's controls show, by their names.
struct SiteManagerControls {
    std::string Label19 = "Insert New Site";
    std::string Combo2;                   // the chosen entry (the list's text)
    std::array<std::string, 5> txtSite;   // by SiteBox
    std::int32_t txtSiteColourBack = 0;   // back colour of txtSite(4)
    bool Image1 = false;                  // "Delete this Site"
    bool Image2 = false;                  // "Save"
    bool Label6Shown = false;
    std::string Label6 = "New";
};

// Operations of the other windows; any left empty does nothing.
struct SiteManagerHooks {
    std::function<void(const std::string& name)> RemoveFromSiteLists;  // from all five lists, by name
    std::function<void(const std::string& name)> AddToSiteLists;       // to all five lists, sorted
    std::function<void()> DrawSiteMarkers;
    std::function<void(double lon, double lat)> SetProbePoint;          // ProbeLon, ProbeLat, arc-seconds
};

class SiteManager {
public:
    // sitePath is DbSitePath, read at every command.
    SiteManager(SiteManagerState& state, const std::string& sitePath, UserInteraction& ui, SiteManagerHooks hooks);

    SiteManagerControls controls;

    // Openers of the main window's dBase menu; the window is shown after.
    void inspost();    // "Edit Site": mode unchanged
    void modifpost();  // "Modify Site": mode 1
    void canc();       // "Delete Site": mode 2

    // The names for Combo2 (SiteListRule::TwoFields, sorted); none when the file is missing. Hides
    // Image1, Image2 and Label6. Throws FileError naming the path when the file cannot be read.
    std::vector<std::string> Form_Load();
    // Loads the site named by controls.Combo2 into the boxes.
    void Combo2_Click();
    // Cleans box i (upper case, coordinates normalised, elevation "#0.0") and sets the mode.
    void txtSite_LostFocus(int i);
    // Save: adds (mode 0) or changes (mode 1) a site.
    void Image2_Click();
    // Delete the chosen site after confirmation.
    void Image1_Click();
    // The colour dialog's choice on the colour box (txtSite_DblClick).
    void ColourChosen(std::int32_t colour);

private:
    void ClearBoxes();
    void Report(const std::exception& e);

    SiteManagerState& state_;
    const std::string& sitePath_;
    UserInteraction& ui_;
    SiteManagerHooks hooks_;
};

}  // namespace nebw
