#include "reports/PrintCommand.h"

#include "core/ScriptedInteraction.h"
#include "startup/StartupSequence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

PrintedPage Page(const std::string& bytes) { return {bytes, 1200, 800}; }

struct Command {
    ScriptedInteraction ui;
    StartupState startup;
    std::vector<std::string> events;  // what happened, in order

    Command() {
        ui.printers = {"Office", "Plotter"};
        startup.AppSavedPrinter = "Office";
        startup.CurrentPrinter = "Office";
    }

    // Renders one page and notes the printer current while it renders.
    PageRenderer Renderer() {
        return [this] {
            events.push_back("render on " + startup.CurrentPrinter);
            return std::vector<PrintedPage>{Page("page")};
        };
    }
};

TEST(PrintWindowPage, ExitPrintsNothingAndLeavesTheCurrentPrinter) {
    Command c;
    c.startup.CurrentPrinter = "Plotter";  // chosen by an earlier command that kept it
    EXPECT_EQ(PrintWindowPage(c.ui, c.startup, "Radio Link", c.Renderer()), PrintOutcome::Cancelled);
    EXPECT_TRUE(c.events.empty());  // nothing rendered
    EXPECT_TRUE(c.ui.printed.empty());
    EXPECT_EQ(c.startup.CurrentPrinter, "Plotter");
    EXPECT_EQ(c.startup.AppSavedPrinter, "Plotter");  // recorded before the choice
    // The window was asked with the current printer and without the paper size.
    ASSERT_EQ(c.ui.shown.size(), 1u);
    EXPECT_EQ(c.ui.shown[0].kind, "printer");
    EXPECT_EQ(c.ui.shown[0].text, "Plotter");
    EXPECT_EQ(c.ui.shown[0].title, "");
}

TEST(PrintWindowPage, PrintsOneLandscapePageOnTheChosenPrinterThenPutsTheSavedOneBack) {
    Command c;
    c.ui.printerChoices.push_back(PrinterChoice{"Plotter", 4, "A3", 2});
    EXPECT_EQ(PrintWindowPage(c.ui, c.startup, "Radio Link", c.Renderer()), PrintOutcome::Printed);
    EXPECT_EQ(c.events, std::vector<std::string>{"render on Plotter"});
    ASSERT_EQ(c.ui.printed.size(), 1u);
    const PrintJob& job = c.ui.printed[0];
    EXPECT_EQ(job.printer, "Plotter");
    EXPECT_EQ(job.orientation, PageOrientation::Landscape);
    EXPECT_EQ(job.copies, 0);  // the printer's own setting, not the window's copies box
    EXPECT_EQ(job.title, "Radio Link");
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].png, "page");
    EXPECT_EQ(c.startup.CurrentPrinter, "Office");
    EXPECT_EQ(c.startup.AppSavedPrinter, "Office");
}

TEST(PrintWindowPage, SavesOnlyAnInstalledPrinterAndRestoresAfterAFailedRender) {
    Command c;
    // The current printer is no longer installed: the saved one stays what it was.
    c.startup.AppSavedPrinter = "Office";
    c.startup.CurrentPrinter = "Gone";
    c.ui.printerChoices.push_back(PrinterChoice{"Plotter"});
    EXPECT_THROW(PrintWindowPage(c.ui, c.startup, "Echo",
                                 [&]() -> std::vector<PrintedPage> { throw std::runtime_error("no picture"); }),
                 std::runtime_error);
    EXPECT_TRUE(c.ui.printed.empty());
    EXPECT_EQ(c.startup.CurrentPrinter, "Office");

    // Pages already rendered, none of them: the printer is not used.
    c.ui.printerChoices.push_back(PrinterChoice{"Plotter"});
    EXPECT_EQ(PrintWindowPage(c.ui, c.startup, "Echo", std::vector<PrintedPage>{}), PrintOutcome::NotPrinted);
    EXPECT_TRUE(c.ui.printed.empty());
    EXPECT_EQ(c.startup.CurrentPrinter, "Office");

    c.ui.printerChoices.push_back(PrinterChoice{"Plotter"});
    EXPECT_EQ(PrintWindowPage(c.ui, c.startup, "Echo", std::vector<PrintedPage>{Page("a"), Page("b")}),
              PrintOutcome::Printed);
    ASSERT_EQ(c.ui.printed.size(), 1u);
    EXPECT_EQ(c.ui.printed[0].pages.size(), 2u);
}

// A command that keeps the chosen printer: it stays current after the print, and after a failed
// render too; Exit still leaves the current printer as it was.
TEST(PrintWindowPage, KeepingTheChosenPrinterLeavesItCurrent) {
    Command c;
    c.ui.printerChoices.push_back(PrinterChoice{"Plotter"});
    EXPECT_EQ(PrintWindowPage(c.ui, c.startup, "Echoes Pattern", c.Renderer(), PageOrientation::Landscape,
                              PrinterAfterPrint::Chosen),
              PrintOutcome::Printed);
    EXPECT_EQ(c.events, std::vector<std::string>{"render on Plotter"});
    ASSERT_EQ(c.ui.printed.size(), 1u);
    EXPECT_EQ(c.ui.printed[0].copies, 0);
    EXPECT_EQ(c.ui.printed[0].orientation, PageOrientation::Landscape);
    EXPECT_EQ(c.startup.CurrentPrinter, "Plotter");
    EXPECT_EQ(c.startup.AppSavedPrinter, "Office");

    c.startup.CurrentPrinter = "Office";
    c.ui.printerChoices.push_back(PrinterChoice{"Plotter"});
    EXPECT_THROW(PrintWindowPage(
                     c.ui, c.startup, "Echoes Pattern",
                     [&]() -> std::vector<PrintedPage> { throw std::runtime_error("no picture"); },
                     PageOrientation::Landscape, PrinterAfterPrint::Chosen),
                 std::runtime_error);
    EXPECT_EQ(c.startup.CurrentPrinter, "Plotter");

    EXPECT_EQ(PrintWindowPage(c.ui, c.startup, "Echoes Pattern", c.Renderer(), PageOrientation::Landscape,
                              PrinterAfterPrint::Chosen),
              PrintOutcome::Cancelled);
    EXPECT_EQ(c.startup.CurrentPrinter, "Plotter");
    EXPECT_EQ(c.startup.AppSavedPrinter, "Plotter");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
