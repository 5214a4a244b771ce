// The map canvas: the map exports, "Export to Google" (a KMZ archive) and the hidden "Export to OSM" (an
// OpenLayers page). Both cut the map picture into tiles (reports/OverlayTiles.h); this file holds
// the window's side: the save dialog, the legend picture, the logo download, the tile bitmaps,
// the progress display and the error message.

#include "mapview/ui/MapCanvas.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "core/ExportedFile.h"
#include "core/FileFields.h"
#include "core/SaveNames.h"
#include "core/KmlFile.h"
#include "core/TextFile.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/HttpDownload.h"
#include "core/ui/ImageTransparency.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "multiproject/JoinedMapPicture.h"
#include "project/ProjectFlows.h"
#include "reports/OsmPage.h"
#include "reports/OverlayTiles.h"
#include "reports/StudyKmz.h"
#include "reports/ZipPacking.h"
#include "startup/UpdateCheck.h"
#include "stations/StationSlots.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace nebw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKmzFolderPattern = "kmz-XXXXXX";
// The page's own folder in the program's temporary folder; the KMZ export never touches it.
constexpr const char* kPageFolderName = "gtmp";

// A fresh folder of its own under the program's temporary folder.
std::string FreshWorkFolder(const std::string& appPath) {
    std::string pattern = JoinPath(ProgramTempFolder(appPath), kKmzFolderPattern);
    if (!mkdtemp(pattern.data())) throw FileError("Unable to create a working folder [" + pattern + "]");
    return pattern;
}

void RemoveFolder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
}

// Saves a painted tile as "<base>.bmp", makes "<base>.png" with black and white transparent and
// removes the bitmap.
bool WriteTileImage(const PixelSurface& tile, const std::string& base) {
    const QImage image(reinterpret_cast<const uchar*>(tile.Data()), tile.Width(), tile.Height(), tile.Width() * 4,
                       QImage::Format_RGB32);
    const std::string bmp = base + ".bmp";
    if (!image.save(QString::fromStdString(bmp), "BMP")) throw FileError("Unable to save the bitmap [" + bmp + "]");
    const bool made = SaveTransparentPng(bmp);
    std::error_code ec;
    if (!fs::remove(bmp, ec) || ec) throw FileError("Unable to delete the bitmap [" + bmp + "]");
    return made;
}

}  // namespace

int MapCanvas::ExportCells() const {
    if (state_.multiProject.MpActive) return state_.multiProject.MpGridSize;
    return static_cast<std::int16_t>(2 * state_.map.MapGridSize);
}

const StudyImageGrid* MapCanvas::CurrentPicture() {
    std::optional<ProjectFlowState> flows = windows_->ProjectFlows();
    if (!flows) return nullptr;
    std::optional<PaintedKey> joined;
    if (state_.multiProject.MpActive) joined = JoinedPictureKey(state_.multiProject, state_.options.levels);
    return CurrentMapPicture(*flows, joined);
}

std::string MapCanvas::CurrentTerrainMark() {
    std::optional<ProjectFlowState> flows = windows_->ProjectFlows();
    if (!flows) return {};
    std::optional<PaintedKey> joined;
    if (state_.multiProject.MpActive) joined = JoinedPictureKey(state_.multiProject, state_.options.levels);
    return CurrentMapTerrainMark(*flows, joined);
}

const StudyImageGrid* MapCanvas::PictureToExport(const std::string& command) {
    if (const StudyImageGrid* picture = CurrentPicture()) return picture;
    // The study (or map) on show was made from other inputs: it is made again from those of now.
    frame_.RefreshView();
    if (const StudyImageGrid* picture = CurrentPicture()) return picture;
    ui_.Message("The map shows no study made from the stations and settings in force. Run the study, then " +
                    command + " again.",
                command);
    return nullptr;
}

void MapCanvas::ExportKmz(int n) {
    ui_.Yield();
    const StudyImageGrid* picture = PictureToExport("Export to Google");
    if (!picture) return;
    const std::string& appPath = state_.program.AppPath;
    // A name typed without ".kmz" gets it: the inner document is named from the whole base name.
    const std::optional<std::string> chosen = ChooseSaveFileWithExtension(
        ui_, "Export to Google", JoinPath(appPath, state_.project.PrjName + ".KMZ"), {{"File KMZ", {"*.KMZ"}}}, ".kmz");
    if (!chosen) return;
    const std::string F = *chosen;
    const std::string Fn = FileNameOf(F);
    const std::string B = KmzArchiveBase(Fn);
    // The archive is the file the user chose: the question below is about it, and it is where the
    // user looks for the result.
    const std::string& archive = F;

    std::string step;
    std::string work;
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { frame_.ShowStatusText(text); },
        [this](double f) { frame_.ShowStatusProgress(f); }, [] {});
    try {
        std::error_code ec;
        // The old file stays until the new archive replaces it whole, so a failed export keeps it.
        if (fs::exists(archive, ec) && ui_.AskYesNo("File already exist. Overwrite?", "Warning") != Answer::Yes)
            return;
        work = FreshWorkFolder(appPath);
        frame_.ShowStatusProgress(0);

        frame_.Side().SaveLegendCopy(JoinPath(work, kKmzLegendName));
        bool logo = false;
        const UpdateSettings update = ReadUpdateSettings(appPath);
        if (!update.server.empty()) {
            HttpDownloader http(ui_);
            Downloader& downloader = http;
            logo = downloader.Download(UpdateAreaAddress(update.server) + kKmzLogoFile, JoinPath(work, kKmzLogoName));
        }

        const OverlayTileLayout layout = MakeOverlayTileLayout(state_.map.MapScale, kKmzTileDivisor, n,
                                                               state_.map.MapGridSize, picMain->width());
        StudyKmzInput input;
        input.documentName = Fn;
        input.logo = logo;
        input.PrjName = state_.project.PrjName;
        input.MpActive = state_.multiProject.MpActive;
        input.tiles = RenderOverlayTiles(*picture, state_.map, layout, JoinPath(work, Fn),
                                         WriteTileImage, strip, nullptr);
        for (int i = 0; i <= state_.stations.TxLast; ++i)
            input.stations.push_back(state_.studies.columns.txEnable.at(static_cast<std::size_t>(i))
                                      ? &state_.stations.Slot(i)
                                      : nullptr);
        ReplaceFileContents(JoinPath(work, B + ".kml"), StudyKmzDocument(input));
        frame_.ShowStatusProgress(-1);
        frame_.ShowStatusText("");
        ui_.Yield();

        for (const OverlayTile& tile : input.tiles) {
            if (tile.made) continue;
            step = FileNameOf(tile.png);
            throw FileError("File not found");
        }
        step = "zipper";
        PackFolderAsZip(work, archive);
        step = work + " contents";
        RemoveFolder(work);
        work.clear();
        step.clear();
        if (fs::exists(archive, ec)) OpenExportedFile(ui_, archive);
    } catch (...) {
        frame_.ShowStatusProgress(-1);
        frame_.ShowStatusText("");
        ui_.Message(OverlayExportErrorText(std::current_exception(), step), "NEBW");
        RemoveFolder(work);
    }
}

void MapCanvas::ExportOsmPage(int n) {
    ui_.Yield();
    const StudyImageGrid* picture = PictureToExport("Export to OSM");
    if (!picture) return;
    const std::string& appPath = state_.program.AppPath;
    std::string step;
    std::string G;
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { frame_.ShowStatusText(text); },
        [this](double f) { frame_.ShowStatusProgress(f); }, [] {});
    try {
        G = JoinPath(ProgramTempFolder(appPath), kPageFolderName);
        std::error_code ec;
        fs::create_directory(G, ec);
        if (!FolderExists(G)) throw FileError((ec ? ec.message() : "Not a folder") + " [" + G + "]");
        const std::string H = JoinPath(G, kOsmPageName);
        if (fs::exists(H, ec)) {
            step = H;
            if (!fs::remove(H, ec) || ec) throw FileError(ec ? ec.message() : "Unable to delete the file");
            step.clear();
        }
        frame_.ShowStatusProgress(0);

        const OverlayTileLayout layout = MakeOverlayTileLayout(state_.map.MapScale, kPageTileDivisor, n,
                                                               state_.map.MapGridSize, picMain->width());
        OsmPageInput input;
        input.appPath = appPath;
        input.centre = {state_.map.MapCentreLon / 3600, state_.map.MapCentreLat / 3600};
        input.tiles = RenderOverlayTiles(*picture, state_.map, layout, H, WriteTileImage, strip,
                                         nullptr);
        if (!state_.multiProject.MpActive)
            for (int i = 0; i <= state_.stations.TxLast; ++i)
                if (state_.studies.columns.txEnable.at(static_cast<std::size_t>(i)))
                    input.markers.push_back({state_.stations.Slot(i).TxLon / 3600, state_.stations.Slot(i).TxLat / 3600});
        ReplaceFileContents(H, OsmPageText(input));
        frame_.ShowStatusProgress(-1);
        frame_.ShowStatusText("");
        ui_.Yield();
        if (fs::exists(H, ec)) OpenExportedFile(ui_, H);
    } catch (...) {
        frame_.ShowStatusProgress(-1);
        frame_.ShowStatusText("");
        ui_.Message(OverlayExportErrorText(std::current_exception(), step), "NEBW");
        RemoveFolder(G);
    }
}

}  // namespace nebw
