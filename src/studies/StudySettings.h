#pragma once
// The study settings ("Study Setting"): which transmitters take part in the next area study and in
// which role, which study runs and at which resolution. The window shows this record and every
// reader (studies, overlay refresh, project file) uses it, whether the window was ever shown or not.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace nebw {

inline constexpr int kStudySlots = 20;  // transmitter columns 0..19

// One option button or check box: its value and whether it can be clicked.
struct StudyChoice {
    bool value = false;
    bool enabled = true;
    bool operator==(const StudyChoice&) const = default;
};

// What the window's controls hold besides the transmitter columns (StudyColumns in StudyState).
// Option groups: {vistaottica, stCover, stInterf, stBestSvr} "Network Study"; {stRapProt,
// stQuality, stDiffDB} "Interference Study" inside Frame3; StResolut "Draft"/"Fine";
// stPopResolut "Draft"/"Detailed". Exactly one option of each group is selected.
struct StudyOptions {
    StudyChoice vistaottica;                 // "Line of Sight"
    StudyChoice stCover{true, true};         // "Field Strength" (initially selected)
    StudyChoice stInterf;                    // "Interference"
    StudyChoice stBestSvr;                   // "Best Server"
    StudyChoice stRapProt{true, false};      // "Protection Ratio" (initially selected)
    StudyChoice stQuality{false, false};     // "Quality"
    StudyChoice stDiffDB{false, false};      // "Field Difference"
    bool Frame3Enabled = false;              // the "Interference Study" frame
    bool StResolutDraft = true;              // StResolut(1) "Draft" selected, else StResolut(2) "Fine"
    bool stPopResolutDetailed = false;       // stPopResolut(1) "Detailed" selected, else "Draft"
    std::array<bool, kStudySlots> columnEnabled{true};  // txEnable(i), txInterf(i), Label2(i) enabled
    bool SelAllVisible = false;              // "All" and "No" shown (more than one transmitter)

    bool operator==(const StudyOptions&) const = default;
};

// One snapshot of the selection: enable and interferer values of slots 0..20 (slot 20 stays 0),
// then vistaottica, stCover, stInterf, stBestSvr, stRapProt, stQuality, stDiffDB, StResolut(1),
// stPopResolut(1), each 0 or 1.
struct StudySelection {
    std::array<std::int16_t, 21> enable{};
    std::array<std::int16_t, 21> interf{};
    std::int16_t vistaottica = 0, stCover = 0, stInterf = 0, stBestSvr = 0, stRapProt = 0, stQuality = 0,
                 stDiffDB = 0, StResolut1 = 0, stPopResolut1 = 0;
    bool operator==(const StudySelection&) const = default;
};

// ---- The window's logic, over the record above ----

struct StudyColumns;  // studies/StudyState.h
struct StationSlots;  // stations/StationSlots.h

// Every option button of the window, by the option it selects.
enum class StudyOption {
    vistaottica,
    stCover,
    stInterf,
    stBestSvr,
    stRapProt,
    stQuality,
    stDiffDB,
    StResolutDraft,       // StResolut(1)
    StResolutFine,        // StResolut(2)
    stPopResolutDraft,    // stPopResolut(0)
    stPopResolutDetailed  // stPopResolut(1)
};

// Selects one option and clears the others of its group; whether it can be clicked is not looked at.
void SelectOption(StudyOptions& options, StudyOption option);
bool IsSelected(const StudyOptions& options, StudyOption option);

// What the refresh reads and writes besides the record: the program's study step, the transmitter
// being studied, the population flag, the number of transmitters and the service, and the map's
// transmitter labels (they follow the enabled and interferer boxes).
struct StudySettingsContext {
    StudyColumns& columns;
    StudyOptions& options;
    StudySelection& previousSelection;
    StudySelection& newSelection;
    int& StudyResolution;            // 2 Draft, 1 Fine
    std::int16_t& TxCurrent;         // left on the lowest enabled slot
    int TxLast;                      // index of the last transmitter
    const std::string& PrjService;
    std::function<void()> PlaceTxLabels;
};

// The snapshot of what the controls hold now.
StudySelection TakeSelection(const StudyColumns& columns, const StudyOptions& options);
void SetData(StudySettingsContext& ctx);           // into the new snapshot
void SetPreviousValue(StudySettingsContext& ctx);  // into the previous snapshot
// Whether an enable or interferer value, or any option but the study step, differs between the
// two snapshots.
bool CheckChange(const StudySelection& previous, const StudySelection& current);

// Keeps the choices consistent with the transmitters, the enabled boxes and the service, and sets
// the study step. A value this changes counts as a click on its control, which refreshes again:
// it runs until nothing changes any more.
void chkf7(StudySettingsContext& ctx);

// The user's clicks: each sets its control and refreshes. Boxes of columns above TxLast cannot be
// clicked.
void ClickOption(StudySettingsContext& ctx, StudyOption option);
void ClickTxEnable(StudySettingsContext& ctx, int column, bool checked);
void ClickTxInterf(StudySettingsContext& ctx, int column, bool checked);
// "All" / "No": check or clear the enable box of every transmitter, one click at a time.
void SelAll(StudySettingsContext& ctx);
void SelNone(StudySettingsContext& ctx);

// Loading the window takes both snapshots; each activation also shows "All" and "No" only when
// there is more than one transmitter.
void StudySettingsLoad(StudySettingsContext& ctx);
void StudySettingsActivate(StudySettingsContext& ctx);

// ---- Run Study ----

inline constexpr const char* kSetColourMessage = "Set TX's color before proceed!";

enum class StudyToRun { LoS, Coverage, FmInterference, CofdmQuality, FmQuality, None };

struct RunStudyPlan {
    // A best-server study lacks the colour of a transmitter: show kSetColourMessage and change
    // nothing; the dialog stays open.
    bool colourMissing = false;
    StudyToRun study = StudyToRun::None;
    bool SetPreviousValueAfter = false;  // every run but line of sight retakes the previous snapshot
};

// The services whose quality study is the COFDM network quality.
bool IsCofdmService(const std::string& PrjService);

// What Run Study does with the refreshed record: the best-server colour check (enabled
// transmitters that are not interferers need a colour other than white), then the study the
// selected options and the service call for. An option that is selected but disabled runs nothing.
RunStudyPlan PlanRunStudy(const StudyColumns& columns, const StudyOptions& options, const StationSlots& stations,
                          int TxLast, const std::string& PrjService);
// The study the selected options and the service call for, without the colour check; None when
// the selected option is disabled (or nothing is selected).
StudyToRun ChosenStudy(const StudyOptions& options, const std::string& PrjService);

}  // namespace nebw
