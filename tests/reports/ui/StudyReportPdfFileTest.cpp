// The study report printed to the desktop seam's "PDF file" printer: the user closing its file
// dialog ends the command quietly, a file that cannot be written is reported.

#include "core/Coordinates.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"
#include "support/PdfPrinting.h"
#include "support/SampleProgram.h"
#include "support/TempFolder.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

using test::PdfPrinting;

// Two ticked stations (so page 2 would be offered), "PDF file" chosen with two copies.
struct PdfReport : test::SampleProgram {
    PdfPrinting pdf{ui};
    PdfReport() : test::SampleProgram("500") {
        StationSlots& st = state.stations;
        st.TxLast = 1;
        st.Slot(0).TxLon = ParseCoord("E 15°31'54.0''");
        st.Slot(0).TxLat = ParseCoord("N 38°14'18.0''");
        st.Slot(1).TxLon = ParseCoord("E 15°18'00.0''");
        st.Slot(1).TxLat = ParseCoord("N 37°58'12.0''");
        state.studies.columns.txEnable = {true, true};
        main->Canvas().PlaceTxLabels();
        pdf.choosePrinter = [](const std::string&, bool) {
            return std::optional<PrinterChoice>(PrinterChoice{kPdfFilePrinter, 2, "A4", 2});
        };
        ui.printingSeam = &pdf;
        ui.answers = {Answer::Yes, Answer::Yes};  // "Print?", then page 2 if asked
        ui.shown.clear();
    }
    void Print() { main->Bar().Entry("stacopefin")->trigger(); }
    std::vector<std::string> Asked(const std::string& kind) const {
        std::vector<std::string> texts;
        for (const auto& s : ui.shown)
            if (s.kind == kind) texts.push_back(s.text);
        return texts;
    }
    bool AnyPdfIn(const std::string& folder) const {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            if (entry.path().extension() == ".pdf") return true;
        return false;
    }
};

TEST(StudyReportPdfFile, CancelInTheFileDialogEndsTheCommandQuietly) {
    PdfReport r;
    r.ui.files = {std::nullopt};
    r.Print();
    EXPECT_EQ(r.ui.Messages(), std::vector<std::string>{});
    EXPECT_EQ(r.Asked("save").size(), 1u);  // asked once, not again for the second copy
    EXPECT_EQ(r.Asked("yesno"), std::vector<std::string>{"Print?"});  // page 2 is not offered
    EXPECT_TRUE(r.ui.printed.empty());
    EXPECT_FALSE(r.AnyPdfIn(r.app.Path()));
    EXPECT_EQ(r.windows->ReportPageIfLoaded(), nullptr);
    EXPECT_FALSE(r.state.mapView.MapPrinting);
    EXPECT_EQ(r.ui.printCommandsEnded, 1);
}

// The strip names the file written, with the extension a name typed without it gets, and no
// other PDF is left anywhere.
TEST(StudyReportPdfFile, TheStatusStripSaysWhereTheFileWasWritten) {
    PdfReport r;
    r.pdf.statusSink = [&r](const std::string& text) { r.ui.SetStatus(text); };
    test::TempFolder out;
    r.ui.files = {out.File("My Report")};
    r.Print();
    EXPECT_EQ(r.ui.Messages(), std::vector<std::string>{});
    const std::string written = out.File("My Report.pdf");
    EXPECT_TRUE(fs::is_regular_file(written));
    EXPECT_FALSE(fs::exists(out.File("My Report")));
    ASSERT_FALSE(r.ui.statusTexts.empty());
    EXPECT_EQ(r.ui.statusTexts.back(), "File written: " + written);
    EXPECT_FALSE(r.AnyPdfIn(r.app.Path()));
    EXPECT_EQ(r.ui.printCommandsEnded, 1);
}

TEST(StudyReportPdfFile, AFileThatCannotBeWrittenIsReported) {
    PdfReport r;
    r.ui.files = {r.app.File("no such folder/report.pdf")};
    r.Print();
    EXPECT_EQ(r.ui.Messages(), std::vector<std::string>{"Printing on PDF file failed"});
    EXPECT_TRUE(r.ui.printed.empty());
    EXPECT_FALSE(r.AnyPdfIn(r.app.Path()));
    EXPECT_EQ(r.windows->ReportPageIfLoaded(), nullptr);
    EXPECT_EQ(r.ui.printCommandsEnded, 1);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
