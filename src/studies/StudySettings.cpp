/*
 * Keeps the study settings consistent after each click and works out which study they call for. A
 * click function writes its value into the record and calls chkf7, which repeats RefreshPass until
 * a pass changes nothing. A pass clears boxes above TxLast, counts the enabled ones, and enables
 * or disables options from those counts and the service. The previous and new snapshots are flat
 * copies of the record that CheckChange can compare. ChosenStudy reads the enabled flags the
 * refresh leaves, so chkf7 has to run before PlanRunStudy.
 */
#include "studies/StudySettings.h"

#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cstddef>

namespace nebw {

namespace {

// Each pass can change at most a box above TxLast, a network option and an interference option,
// and a second pass changes nothing; the bound only guards against a future rule that oscillates.
constexpr int kMaxRefreshPasses = 8;

std::int16_t Check(bool value) { return value ? 1 : 0; }

// A TxLast of 25 gives 19 and one of -1 gives 0, so the result is a valid index and column 0
// counts as defined in either case.
int LastColumn(int TxLast) { return std::clamp(TxLast, 0, kStudySlots - 1); }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Disables an option; one that was selected hands the selection to `fallback` (a click on it).
void DisableOption(StudyOptions& o, StudyChoice& choice, StudyOption fallback, bool& changed) {
    choice.enabled = false;
    if (!choice.value) return;
    SelectOption(o, fallback);
    changed = true;
}

// One run of the refresh; true when it changed a value, which the window would take as a click.
bool RefreshPass(StudySettingsContext& ctx) {
    StudyColumns& columns = ctx.columns;
    StudyOptions& o = ctx.options;
    bool changed = false;

    const int last = LastColumn(ctx.TxLast);
    for (std::size_t i = 0; i < kStudySlots; ++i) {
        const bool defined = static_cast<int>(i) <= last;
        o.columnEnabled[i] = defined;
        if (defined) continue;
        // Only a box that was set counts as a change; otherwise the columns above TxLast would
        // report one in every pass and chkf7 would run to its bound.
        if (columns.txEnable[i] || columns.txInterf[i]) changed = true;
        columns.txEnable[i] = false;
        columns.txInterf[i] = false;
    }

    int enabledCount = 0;
    int interfererCount = 0;
    // The walk goes downwards so that the last write to TxCurrent is the lowest enabled slot: with
    // 2 and 5 enabled it becomes 5, then 2. With none enabled it keeps its old value.
    for (int i = kStudySlots - 1; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        if (!columns.txEnable[k]) continue;
        ctx.TxCurrent = static_cast<std::int16_t>(i);
        ++enabledCount;
        // An interferer box counts only together with the study box of its column.
        if (columns.txInterf[k]) ++interfererCount;
    }

    o.stCover.enabled = true;
    if (enabledCount == 0) {
        // Nothing to study: the selected option keeps its value, the rest its state.
        o.vistaottica.enabled = false;
        o.stCover.enabled = false;
        o.stInterf.enabled = false;
        o.stBestSvr.enabled = false;
        return changed;
    }

    // The callback may be empty, and calling an empty std::function throws.
    if (ctx.PlaceTxLabels) ctx.PlaceTxLabels();
    ctx.StudyResolution = o.StResolutDraft ? 2 : 1;

    if (enabledCount == 1) o.vistaottica.enabled = true;
    else DisableOption(o, o.vistaottica, StudyOption::stCover, changed);
    // A single transmitter allows the interference study when it is itself marked as interferer:
    // enabledCount 1 with interfererCount 1 passes.
    if (enabledCount > 1 || interfererCount > 0) o.stInterf.enabled = true;
    else DisableOption(o, o.stInterf, StudyOption::stCover, changed);
    if (enabledCount > 1) o.stBestSvr.enabled = true;
    else DisableOption(o, o.stBestSvr, StudyOption::stCover, changed);

    // Read after the fallbacks above, which may just have moved the selection to stCover; the
    // frame is then disabled in the same pass.
    if (o.stInterf.value) {
        o.Frame3Enabled = true;
        const std::string& service = ctx.PrjService;
        // Without a protection-ratio table (COFDM services) the option stays selected but cannot
        // run; the quality study does not exist for analogue TV.
        o.stRapProt.enabled = !(StartsWith(service, "DVBT") || service == "DAB VHF" || service == "DAB L");
        o.stQuality.enabled = service != "TV";
        // Field difference needs exactly two transmitters. Enabling a third moves the selection to
        // stRapProt, even where the service has just disabled that option.
        if (enabledCount == 2) o.stDiffDB.enabled = true;
        else DisableOption(o, o.stDiffDB, StudyOption::stRapProt, changed);
    } else {
        // Only the enabled flags go. The values stay, so the option chosen before is still
        // selected when interference is chosen again.
        o.Frame3Enabled = false;
        o.stRapProt.enabled = false;
        o.stQuality.enabled = false;
        o.stDiffDB.enabled = false;
    }

    SetData(ctx);
    return changed;
}

void SetEnableOne(StudySettingsContext& ctx, int column, bool value) {
    auto& box = ctx.columns.txEnable.at(static_cast<std::size_t>(column));
    if (box == value) return;  // a box set to the value it holds is no click
    box = value;
    chkf7(ctx);
}

}  // namespace

// Each case rewrites its whole group by comparison with the one option, which leaves exactly one
// value set. No refresh happens here; ClickOption adds it.
void SelectOption(StudyOptions& o, StudyOption option) {
    switch (option) {
    case StudyOption::vistaottica:
    case StudyOption::stCover:
    case StudyOption::stInterf:
    case StudyOption::stBestSvr:
        o.vistaottica.value = option == StudyOption::vistaottica;
        o.stCover.value = option == StudyOption::stCover;
        o.stInterf.value = option == StudyOption::stInterf;
        o.stBestSvr.value = option == StudyOption::stBestSvr;
        return;
    case StudyOption::stRapProt:
    case StudyOption::stQuality:
    case StudyOption::stDiffDB:
        o.stRapProt.value = option == StudyOption::stRapProt;
        o.stQuality.value = option == StudyOption::stQuality;
        o.stDiffDB.value = option == StudyOption::stDiffDB;
        return;
    case StudyOption::StResolutDraft:
    case StudyOption::StResolutFine:
        o.StResolutDraft = option == StudyOption::StResolutDraft;
        return;
    case StudyOption::stPopResolutDraft:
    case StudyOption::stPopResolutDetailed:
        o.stPopResolutDetailed = option == StudyOption::stPopResolutDetailed;
        return;
    }
}

bool IsSelected(const StudyOptions& o, StudyOption option) {
    switch (option) {
    case StudyOption::vistaottica: return o.vistaottica.value;
    case StudyOption::stCover: return o.stCover.value;
    case StudyOption::stInterf: return o.stInterf.value;
    case StudyOption::stBestSvr: return o.stBestSvr.value;
    case StudyOption::stRapProt: return o.stRapProt.value;
    case StudyOption::stQuality: return o.stQuality.value;
    case StudyOption::stDiffDB: return o.stDiffDB.value;
    case StudyOption::StResolutDraft: return o.StResolutDraft;
    case StudyOption::StResolutFine: return !o.StResolutDraft;
    case StudyOption::stPopResolutDraft: return !o.stPopResolutDetailed;
    case StudyOption::stPopResolutDetailed: return o.stPopResolutDetailed;
    }
    return false;
}

StudySelection TakeSelection(const StudyColumns& columns, const StudyOptions& o) {
    StudySelection s;
    for (std::size_t i = 0; i < kStudySlots; ++i) {
        s.enable[i] = Check(columns.txEnable[i]);
        s.interf[i] = Check(columns.txInterf[i]);
    }
    s.vistaottica = Check(o.vistaottica.value);
    s.stCover = Check(o.stCover.value);
    s.stInterf = Check(o.stInterf.value);
    s.stBestSvr = Check(o.stBestSvr.value);
    s.stRapProt = Check(o.stRapProt.value);
    s.stQuality = Check(o.stQuality.value);
    s.stDiffDB = Check(o.stDiffDB.value);
    // The two flags run opposite ways: StResolut1 is 1 for Draft, while stPopResolut1 is 1 for
    // Detailed.
    s.StResolut1 = Check(o.StResolutDraft);
    s.stPopResolut1 = Check(o.stPopResolutDetailed);
    return s;
}

void SetData(StudySettingsContext& ctx) { ctx.newSelection = TakeSelection(ctx.columns, ctx.options); }

void SetPreviousValue(StudySettingsContext& ctx) {
    ctx.previousSelection = TakeSelection(ctx.columns, ctx.options);
}

bool CheckChange(const StudySelection& previous, const StudySelection& current) {
    StudySelection a = previous;
    StudySelection b = current;
    // Both copies get the same step value, so a switch between Draft and Fine alone compares as no
    // change.
    a.StResolut1 = b.StResolut1 = 0;
    return a != b;
}

// With boxes 0 and 5 set, best server selected and TxLast lowered to 3, the first pass clears box
// 5, counts one transmitter and falls back to stCover; the second changes nothing and ends the
// loop.
void chkf7(StudySettingsContext& ctx) {
    for (int pass = 0; pass < kMaxRefreshPasses; ++pass)
        if (!RefreshPass(ctx)) return;
}

void ClickOption(StudySettingsContext& ctx, StudyOption option) {
    SelectOption(ctx.options, option);
    chkf7(ctx);
}

void ClickTxEnable(StudySettingsContext& ctx, int column, bool checked) {
    if (column < 0 || column > LastColumn(ctx.TxLast)) return;
    ctx.columns.txEnable.at(static_cast<std::size_t>(column)) = checked;
    chkf7(ctx);
}

void ClickTxInterf(StudySettingsContext& ctx, int column, bool checked) {
    if (column < 0 || column > LastColumn(ctx.TxLast)) return;
    ctx.columns.txInterf.at(static_cast<std::size_t>(column)) = checked;
    chkf7(ctx);
}

void SelAll(StudySettingsContext& ctx) {
    for (int i = 0; i <= LastColumn(ctx.TxLast); ++i) SetEnableOne(ctx, i, true);
}

// Each cleared box refreshes before the next. With 0 to 2 enabled, TxLast 2 and best server
// selected, clearing 0 and 1 leaves one transmitter, so the choice falls to stCover; clearing 2
// leaves none, and TxCurrent stays at 2.
void SelNone(StudySettingsContext& ctx) {
    for (int i = 0; i <= LastColumn(ctx.TxLast); ++i) SetEnableOne(ctx, i, false);
}

void StudySettingsLoad(StudySettingsContext& ctx) {
    SetPreviousValue(ctx);
    SetData(ctx);
}

void StudySettingsActivate(StudySettingsContext& ctx) {
    ctx.options.SelAllVisible = ctx.TxLast != 0;
    SetPreviousValue(ctx);
    SetData(ctx);
}

bool IsCofdmService(const std::string& PrjService) {
    return StartsWith(PrjService, "DVBT") || PrjService == "DAB L" || PrjService == "DAB VHF";
}

RunStudyPlan PlanRunStudy(const StudyColumns& columns, const StudyOptions& o, const StationSlots& stations,
                          int TxLast, const std::string& PrjService) {
    RunStudyPlan plan;
    if (o.stBestSvr.value) {
        // Interferers are not painted, so they need no colour.
        for (int i = 0; i <= LastColumn(TxLast); ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (columns.txEnable[k] && !columns.txInterf[k] && stations.Slot(i).TxColour == kColourNotSet) {
                plan.colourMissing = true;
                return plan;
            }
        }
    }
    plan.study = ChosenStudy(o, PrjService);
    // After line of sight the previous snapshot waits for the next activation.
    plan.SetPreviousValueAfter = !o.vistaottica.value;
    return plan;
}

// The order of the tests decides. Field strength needs the three interference options disabled, as
// the refresh leaves them outside the interference study. With interference and stRapProt selected
// on a DVBT service, stRapProt is disabled, no later test matches, and the result is None.
StudyToRun ChosenStudy(const StudyOptions& o, const std::string& PrjService) {
    if (o.vistaottica.value) return StudyToRun::LoS;
    if (o.stCover.value && !o.stRapProt.enabled && !o.stQuality.enabled && !o.stDiffDB.enabled)
        return StudyToRun::Coverage;
    if (o.stRapProt.value && o.stRapProt.enabled) return StudyToRun::FmInterference;
    if (o.stQuality.value && o.stQuality.enabled)
        return IsCofdmService(PrjService) ? StudyToRun::CofdmQuality : StudyToRun::FmQuality;
    if (o.stDiffDB.value && o.stDiffDB.enabled) return StudyToRun::Coverage;
    if (o.stBestSvr.value && o.stBestSvr.enabled) return StudyToRun::Coverage;
    return StudyToRun::None;
}

}  // namespace nebw
