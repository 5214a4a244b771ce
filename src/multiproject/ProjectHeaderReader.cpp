/*
 * Turns project files into summaries and gathers those that fit a given service into a folder
 * listing. A folder's file names are collected and sorted first, then each file is read whole,
 * decoded and tested, and only a fitting one becomes a row. Failure to read or decode yields a
 * default summary, which does not fit, so one bad file does not stop the listing. The message for
 * an empty listing is built from the same counts, without reading the folder again.
 */
#include "multiproject/ProjectHeaderReader.h"

#include "core/TextFile.h"
#include "project/ProjectIO.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    // Without this test the subtraction below would wrap around for a text shorter than the tail.
    if (text.size() < tail.size()) return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    return std::equal(end.begin(), end.end(), tail.begin(), [](char a, char b) {
        // Only A to Z are folded, so the result does not depend on the locale: ".NEB" matches
        // ".neb".
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

}  // namespace

ProjectHeaderSummary ReadProjectHeaderBytes(std::string_view bytes, std::string_view PrjService) {
    ProjectHeaderSummary summary;
    ProjectHeader header;
    try {
        header = DecodeProjectHeader(bytes);
    } catch (const ProjectCodecError&) {
        return summary;  // cut short, obsolete, or a value no field can hold: no row
    }
    const std::string& marker = header.ProjectVersionMarker;
    summary.layout = ProjectLayoutForMarker(marker);
    summary.HeaderCentreLonText = header.map.MapCentreLonText;
    if (summary.HeaderCentreLonText.size() == 5) summary.HeaderCentreLonText.insert(0, "0");
    summary.HeaderCentreLatText = header.map.MapCentreLatText;
    // The size test comes first because marker[3] needs four characters. An older format still
    // gets its layout, texts and count; it only fails HeaderFits.
    const bool currentFormat = marker.size() >= 4 && (marker[3] == 'W' || marker[3] == '5');
    const ProjectStudySettings& study = header.study;
    for (int i = 0; i < study.ProjectTxMatrixPairs; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (study.txEnable[at] == 1 && study.txInterf[at] == 0) ++summary.HeaderWantedTxCount;
    }
    // A scale of 0 or less gives no map window to join.
    summary.HeaderFits = currentFormat && header.PrjService == PrjService && header.map.MapScale > 0 &&
                         summary.HeaderWantedTxCount > 0;
    // The move comes last: marker and study refer into header, and the tests above still read it.
    summary.header = std::move(header);
    return summary;
}

ProjectHeaderSummary ReadProjectHeader(const std::string& path, std::string_view PrjService) {
    const std::optional<std::string> bytes = ReadFileBytes(WithoutQuotes(path));
    if (!bytes) return {};
    return ReadProjectHeaderBytes(*bytes, PrjService);
}

std::vector<std::string> ProjectFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return names;
    for (const std::filesystem::directory_entry& entry : it) {
        // An entry whose type cannot be found out is kept as a file; if it then cannot be read, it
        // counts as refused.
        std::error_code typeError;
        if (entry.is_directory(typeError)) continue;
        std::string name = entry.path().filename().string();
        // A file named just ".neb" is left out, so the row name cut from it is never empty.
        if (EndsWithNoCase(name, kProjectFileExtension) && name.size() > kProjectFileExtension.size())
            names.push_back(std::move(name));
    }
    // Directory iteration has no set order. The comparison is by character value, so "B.neb" comes
    // before "a.neb".
    std::sort(names.begin(), names.end());
    return names;
}

ProjectFolderListing ListProjectFolder(const std::string& folder, std::string_view PrjService,
                                       const std::function<void(const ListedProject&)>& onRow) {
    const std::vector<std::string> names = ProjectFileNames(folder);
    ProjectFolderListing listing;
    // Counted before any file is read, so Refused() is the difference: 5 files and 3 rows give 2.
    listing.projectFiles = static_cast<int>(names.size());
    const std::string base(TrimBlanks(folder, " "));
    for (const std::string& file : names) {
        const ProjectHeaderSummary summary = ReadProjectHeader(JoinPath(base, file), PrjService);
        if (!summary.HeaderFits) continue;
        listing.rows.push_back(
            {file, file.substr(0, file.size() - kProjectFileExtension.size()), summary.HeaderWantedTxCount});
        // The reference holds during the call only, as a later push_back may move the rows.
        if (onRow) onRow(listing.rows.back());
    }
    return listing;
}

std::string UnlistedFolderMessage(const std::string& folder, std::string_view PrjService,
                                  const ProjectFolderListing& listing) {
    if (!listing.rows.empty()) return {};
    const std::string named = "\n" + folder;
    if (listing.projectFiles == 0) return "No project file (*.neb) in the folder" + named;
    // With no rows here, this equals projectFiles and is at least 1.
    const int n = listing.Refused();
    return "No project to list in the folder" + named + "\n" +
           std::to_string(n) + (n == 1 ? " project file was refused" : " project files were refused") +
           ": unreadable, of an older format, of another service than " + std::string(PrjService) +
           " or without a wanted transmitter.";
}

std::string WantedTxCaption(int wantedTx) { return std::to_string(wantedTx) + " TX"; }

}  // namespace nebw
