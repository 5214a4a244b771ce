/*
 * Builds the lines of a protection-point report and delivers the finished text. The header and
 * point functions each return one line without a line end, so the caller joins them, and the DAB
 * forms add columns to the plain ones. DeliverPdvReport takes the joined text as UTF-8 and
 * converts it once, just before writing.
 */
#include "protection/PdvReport.h"

#include "core/ExportedFile.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace nebw {

namespace {

std::string Semicolons(std::string text) {
    std::replace(text.begin(), text.end(), '\t', ';');
    return text;
}

// Decimal commas become points here, so the fields 9,5 and 45,25 parted by a TAB give "9.5;45.25".
// Header lines go through Semicolons alone and keep their commas.
std::string PointFields(std::string_view line) {
    std::string text(line);
    std::replace(text.begin(), text.end(), ',', '.');
    return Semicolons(std::move(text));
}

}  // namespace

std::string PdvHeaderLine(std::string_view header) {
    return Semicolons(std::string(header)) + ";NEBW_StudyLevel;NEBW_BestServer";
}

std::string PdvDabHeaderLine(std::string_view header) {
    return PdvHeaderLine(header) + ";NEBW_BestServerLevel;NEBW_BestServerPropagModel";
}

std::string PdvPointLine(std::string_view line, float level, const std::string& site) {
    return PointFields(line) + ";" + FormatSingle(level, "#0.0") + ";" + site;
}

std::string PdvDabPointLine(std::string_view line, double summed, const std::string& site, float best,
                            const std::string& model) {
    return PointFields(line) + ";" + FormatNumber(summed, "#0.0") + ";" + site + ";" + FormatSingle(best, "#0.0") +
           ";" + model;
}

std::string PdvReportPath(const std::string& AppPath) { return JoinPath(AppPath, "pdvtableout.csv"); }

std::string PdvDabReportPath(const std::string& AppPath, std::int64_t stamp) {
    return JoinPath(AppPath, "pdvtableout" + std::to_string(stamp) + ".csv");
}

std::int64_t PdvLocalStampMs() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const std::int64_t utcMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The zone's offset in seconds, daylight saving included, moves the UTC count to the wall
    // clock: one hour east of UTC adds 3600 * 1000 = 3600000 ms.
    return utcMs + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

PdvDelivery DeliverPdvReport(const std::string& path, std::string_view text, UserInteraction& ui) {
    if (IsFileInUse(path)) {
        ui.Message("The report " + path + " is open in another program. Close it and run the check again.",
                   "NEBW", MessageIcon::Warning);
        return PdvDelivery::InUse;
    }
    // A failed write throws here, so a report that was not written is never opened.
    ReplaceFileContents(path, Utf8ToCp1252(text));
    OpenExportedFile(ui, path);
    return PdvDelivery::Opened;
}

}  // namespace nebw
