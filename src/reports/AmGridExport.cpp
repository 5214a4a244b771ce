/*
 * Builds the whole export as one string in memory and only then hands it to the file writer, so a
 * failure while building leaves the file on disk untouched. Both transmitter sections come from
 * one lambda, run twice with opposite interferer flags. The codes follow the header as raw bytes
 * with no separator between rows, so a reader finds a row by counting 2N bytes.
 */
#include "reports/AmGridExport.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>

namespace nebw {

namespace {

constexpr int kSlotColumns = 20;

void AddLine(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

// Degrees in the general number form: up to 15 significant digits, a 0 before the point.
std::string DegreesText(double arcSeconds) { return NumberText(arcSeconds / 3600.0, 15, true); }

std::string CornerLine(const ArcSecondPoint& p) { return DegreesText(p.lat) + "," + DegreesText(p.lon); }

}  // namespace

std::string AmExportStudyName(StudyToRun study) {
    switch (study) {
    case StudyToRun::LoS: return "Study_LoS";
    case StudyToRun::Coverage: return "Study_Coverage";
    case StudyToRun::FmInterference: return "Study_FM_Interfernce";
    case StudyToRun::CofdmQuality: return "Study_COFDM_Quality";
    case StudyToRun::FmQuality: return "Study_FM_Quality";
    case StudyToRun::None: break;
    }
    return {};
}

std::string AmGridExportText(const AmGridExportInput& in) {
    const int N = in.map.MapGridSize;
    // Stops at slot 19 even when TxLast is higher. With TxLast at -1 no slot is visited and both
    // sections keep just their headings.
    const int last = std::min<int>(in.stations.TxLast, kSlotColumns - 1);
    const auto transmitterLines = [&](std::string& text, bool interferers) {
        for (int k = 0; k <= last; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (!in.columns.txEnable[i] || in.columns.txInterf[i] != interferers) continue;
            AddLine(text, FormatNumber(k + 1, "00") + " - " + Utf8ToCp1252(in.stations.Slot(k).TxSiteName));
        }
    };
    std::string text;
    AddLine(text, "[Study Type]");
    AddLine(text, in.studyName);
    AddLine(text, "");
    AddLine(text, "[Project Name]");
    AddLine(text, Utf8ToCp1252(in.PrjName));
    AddLine(text, "");
    AddLine(text, "[Network Plants]");
    transmitterLines(text, false);
    AddLine(text, "");
    AddLine(text, "[Other Network Plants]");
    transmitterLines(text, true);
    AddLine(text, "");
    AddLine(text, "[Lower-Right Corner]");
    AddLine(text, CornerLine(PixelToGeo(in.map, 0, 0)));
    AddLine(text, "");
    AddLine(text, "[Upper-Left Corner]");
    // PixelToGeo takes map-grid units, each two fine cells wide, so N is the far edge of the 2N
    // cells written below.
    AddLine(text, CornerLine(PixelToGeo(in.map, N, N)));
    AddLine(text, "");
    AddLine(text, "[Values Bynary Array 400x400]");

    // A negative N is held to 0 before the conversion, which would otherwise turn it into a huge
    // unsigned size. With N = 200 the side is 400: 160000 code bytes plus 2 for the closing CR LF.
    const std::size_t side = static_cast<std::size_t>(std::max(0, 2 * N));
    text.reserve(text.size() + side * side + 2);
    for (int y = 0; y < 2 * N; ++y) {
        for (int x = 0; x < 2 * N; ++x) {
            const std::int16_t code = in.codes.At(x, y);
            // The no-value code is tested before the narrowing, because the cast keeps just the
            // low eight bits.
            text += static_cast<char>(code == kNoStudyCode ? kAmNoValueByte : static_cast<unsigned char>(code));
        }
    }
    text += "\r\n";
    return text;
}

std::string WriteAmGridExport(const std::string& appPath, const AmGridExportInput& in) {
    const std::string path = JoinPath(appPath, kAmGridExportFileName);
    ReplaceFileContents(path, AmGridExportText(in));
    return path;
}

}  // namespace nebw
