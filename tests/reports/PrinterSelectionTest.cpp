/*
 * Drives the printer window without a screen: a scripted interaction supplies the installed
 * printers and records the messages, while the tests write to the window's controls and call its
 * click handlers. Show fills the controls on the first showing, Image1_Click is Print and returns
 * the choice or nothing, and Image3_Click is Exit. A choice is returned and also left in the
 * selection's own fields, so both are compared. Print leaves the window loaded and Exit unloads
 * it, which decides whether the next Show reads the printers again.
 */
#include "reports/PrinterSelection.h"

#include "core/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The interaction is declared before the selection because members are built in that order and the
// selection is constructed from it.
struct Dialog {
    ScriptedInteraction ui;
    PrinterSelection selection{ui};

    // The printers are set when the selection already exists, which works because the list is read
    // by Show and not at construction.
    explicit Dialog(std::vector<std::string> installed) { ui.printers = std::move(installed); }
};

TEST(PrinterSelection, SelectsTheLastPrinterOfTheCurrentNameAndTheFirstWithoutOne) {
    const std::vector<std::string> printers = {"Office", "Plotter", "Office", "Draft"};
    EXPECT_EQ(CurrentPrinterPosition(printers, "Office"), 2);  // the later of the two
    EXPECT_EQ(CurrentPrinterPosition(printers, "Plotter"), 1);
    EXPECT_EQ(CurrentPrinterPosition(printers, "Draft"), 3);
    EXPECT_EQ(CurrentPrinterPosition(printers, "office"), 0);  // names compare exactly
    EXPECT_EQ(CurrentPrinterPosition(printers, ""), 0);
    // An empty list also gives 0, which is no valid position in it; the window itself shows -1 in
    // that case.
    EXPECT_EQ(CurrentPrinterPosition({}, "Office"), 0);

    Dialog d({"Office", "Plotter", "Office"});
    d.selection.Show("Office");
    EXPECT_TRUE(d.selection.Loaded());
    EXPECT_EQ(d.selection.controls.cStampanti, d.ui.printers);
    EXPECT_EQ(d.selection.controls.cStampantiIndex, 2);
    EXPECT_EQ(d.selection.controls.txnrCopie, "1");
    EXPECT_EQ(d.selection.controls.cmbSize, "A4");
    const std::optional<PrinterChoice> choice = d.selection.Image1_Click();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->printer, "Office");
    EXPECT_EQ(d.selection.AppSelectedPrinter, "Office");
}

// Rounding comes before the range check: 0.5 rounds to 0 and is refused, 2.5 goes down to 2 and
// 3.5 up to 4. Exponents are read, so 1e2 is 100 copies, while 1e4 is a number but above 999.
TEST(PrinterSelection, CopiesAreANumberFrom1To999RoundedHalfToEven) {
    const struct {
        const char* text;
        std::optional<int> copies;
    } cases[] = {
        {"1", 1},       {"2.5", 2},     {"3.5", 4},         {"abc", std::nullopt}, {" 3", 3},
        {"", std::nullopt}, {"2x", std::nullopt}, {"0.5", std::nullopt}, {"1.5", 2}, {"999", 999},
        {"1e4", std::nullopt}, {"5 6", std::nullopt}, {"0", std::nullopt}, {"-2", std::nullopt}, {"1e2", 100},
    };
    for (const auto& c : cases) EXPECT_EQ(CopiesCount(c.text), c.copies) << '"' << c.text << '"';

    // Through Print: what the box says becomes NrCopie; a count beyond 16 bits counts as no number.
    Dialog d({"Office"});
    // One showing serves every case, so each click also proves that the window still works after
    // the refusals and prints before it.
    d.selection.Show("Office");
    for (const auto& c : cases) {
        // Messages pile up in the interaction; clearing them leaves only those of this case to
        // compare.
        d.ui.shown.clear();
        d.selection.controls.txnrCopie = c.text;
        // No accepted count is negative, so finding -1 afterwards proves that a refused click did
        // not touch the field.
        d.selection.NrCopie = -1;
        const std::optional<PrinterChoice> choice = d.selection.Image1_Click();
        if (!c.copies) {
            // Refused naming the box: no choice, the dialog stays for the correction.
            EXPECT_FALSE(choice) << c.text;
            EXPECT_EQ(d.selection.NrCopie, -1) << c.text;
            EXPECT_EQ(d.ui.Messages(), std::vector<std::string>{CopiesRefusal(c.text)}) << c.text;
            EXPECT_EQ(CopiesRefusal(c.text).rfind("\"Copy\": \"" + std::string(c.text) + "\" is ", 0), 0u);
            continue;
        }
        ASSERT_TRUE(choice) << c.text;
        EXPECT_EQ(choice->NrCopie, *c.copies) << c.text;
        EXPECT_EQ(d.selection.NrCopie, *c.copies) << c.text;
        EXPECT_TRUE(d.ui.Messages().empty());
    }
}

// The size is free text and is not checked against a list: an empty box and "a3" are both passed
// on. The orientation stays 2 whatever the size.
TEST(PrinterSelection, PaperSizeLosesItsBlanksAndKeepsItsCase) {
    Dialog d({"Office"});
    d.selection.Show("");
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"A4", "A4"}, {"  A3  ", "A3"}, {"a3", "a3"}, {"", ""}, {"Letter ", "Letter"}};
    for (const auto& c : cases) {
        d.selection.controls.cmbSize = c.typed;
        const std::optional<PrinterChoice> choice = d.selection.Image1_Click();
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->PrSize, c.kept);
        EXPECT_EQ(d.selection.PrSize, c.kept);
        EXPECT_EQ(choice->Orientamento, 2);
        EXPECT_EQ(d.selection.Orientamento, 2);
    }
}

TEST(PrinterSelection, WithoutPrintersPrintAsksForOneAndChoosesNothing) {
    Dialog d({});
    d.selection.Show("Office");
    EXPECT_TRUE(d.selection.controls.cStampanti.empty());
    EXPECT_EQ(d.selection.controls.cStampantiIndex, -1);
    EXPECT_FALSE(d.selection.Image1_Click());
    ASSERT_EQ(d.ui.shown.size(), 1u);
    EXPECT_EQ(d.ui.shown[0].kind, "message");
    EXPECT_EQ(d.ui.shown[0].text, "Please select a Printer !");
    // The field is an optional and stays without a value, so a caller can tell that nothing was
    // chosen from a printer with an empty name.
    EXPECT_FALSE(d.selection.AppSelectedPrinter);
    EXPECT_TRUE(d.selection.Loaded());  // the window stays open
}

TEST(PrinterSelection, PrintKeepsTheChoiceForTheNextShowingAndExitStartsAfresh) {
    Dialog d({"Office", "Plotter"});
    d.selection.Show("Office");
    d.selection.controls.cStampantiIndex = 1;
    d.selection.controls.txnrCopie = "3";
    d.selection.controls.cmbSize = "A3";
    ASSERT_TRUE(d.selection.Image1_Click());
    EXPECT_EQ(d.selection.AppSelectedPrinter, "Plotter");

    // Second showing: the list is not rebuilt, the last Print's choices are offered.
    d.ui.printers = {"Other"};
    // The name passed is ignored while the window is loaded: "Office" would select position 0, but
    // Plotter at 1 stays selected.
    d.selection.Show("Office");
    EXPECT_EQ(d.selection.controls.cStampanti, (std::vector<std::string>{"Office", "Plotter"}));
    EXPECT_EQ(d.selection.controls.cStampantiIndex, 1);
    EXPECT_EQ(d.selection.controls.txnrCopie, "3");
    EXPECT_EQ(d.selection.controls.cmbSize, "A3");
    EXPECT_EQ(d.selection.NrCopie, 3);

    // Exit: nothing chosen, and the next showing loads the list anew with the design values.
    d.selection.Image3_Click();
    EXPECT_FALSE(d.selection.AppSelectedPrinter);
    EXPECT_FALSE(d.selection.Loaded());
    d.ui.printers = {"Plotter", "Office", "Draft"};
    // Now the name counts again: Office is looked up in the new list and found at 1, where an
    // unknown name would give 0.
    d.selection.Show("Office");
    EXPECT_EQ(d.selection.controls.cStampanti, d.ui.printers);
    EXPECT_EQ(d.selection.controls.cStampantiIndex, 1);
    EXPECT_EQ(d.selection.controls.txnrCopie, "1");
    EXPECT_EQ(d.selection.controls.cmbSize, "A4");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
