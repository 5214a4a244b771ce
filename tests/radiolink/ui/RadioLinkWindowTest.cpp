/*
 * Drives the link parameter window, and more briefly the result window, through controls looked up
 * by object name. One table pairs the text boxes with their fields in the link record, and the
 * tests loop over it to fill boxes, read them back and compare whole records. The polarisation
 * sits on a clickable picture instead of a text box, so it is set and checked apart from that
 * table. Each test builds its own state and scripted interaction, so nothing typed in one reaches
 * the next.
 */
#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/LoadedForms.h"
#include "core/ui/SortedComboBox.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "startup/ui/AboutBox.h"
#include "support/NamedControl.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace nebw::NEBW_UNIT {
namespace {

using test::Click;

// Each text of the link and the box that shows it.
struct LinkBox {
    const char* name;
    // A pointer to member, so that one row reads or writes the same field in whichever record it
    // is applied to: the defaults, an expected link or the one in the settings.
    std::string LinkParameters::*value;
};
// The loops below cover only what has a row here; a new text box needs one to be checked at all.
// The polarisation has none because the lookup as QLineEdit would not fit its control.
const LinkBox kLinkBoxes[] = {
    {"tr_nometx", &LinkParameters::TxSiteName},
    {"tr_lotx", &LinkParameters::TxLongitude},
    {"tr_latx", &LinkParameters::TxLatitude},
    {"tr_altslmtx", &LinkParameters::TxSiteElevation},
    {"tr_freq", &LinkParameters::FrequencyMHz},
    {"tr_ptx", &LinkParameters::TxPowerW},
    {"tr_attx", &LinkParameters::TxMiscLoss},
    {"tr_gatx", &LinkParameters::TxAntennaGain},
    {"tr_altantx", &LinkParameters::TxAntennaHeight},
    {"tr_nomerx", &LinkParameters::RxSiteName},
    {"tr_lorx", &LinkParameters::RxLongitude},
    {"tr_larx", &LinkParameters::RxLatitude},
    {"tr_altslmrx", &LinkParameters::RxSiteElevation},
    {"tr_atrx", &LinkParameters::RxMiscLoss},
    {"tr_garx", &LinkParameters::RxAntennaGain},
    {"tr_altanrx", &LinkParameters::RxAntennaHeight},
};

// Uses EXPECT, so one call reports all differing fields, and the box name in the message tells
// which row failed.
void ExpectSameLink(const LinkParameters& actual, const LinkParameters& expected) {
    for (const LinkBox& b : kLinkBoxes) EXPECT_EQ(actual.*b.value, expected.*b.value) << b.name;
    EXPECT_EQ(actual.Polarisation, expected.Polarisation);
}

TEST(Form04, StartsWithTheDesignLinkInBoxesNamedAsTheSettingsFileKnowsThem) {
    // The state and the interaction are declared before the window that is given them, so they are
    // destroyed after it.
    AppState state;
    ScriptedInteraction ui;
    Form04 window(state, ui);
    EXPECT_EQ(window.windowTitle(), "Radio Link Parameters");
    EXPECT_TRUE(IsFormLoaded("Form04"));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);  // left through Exit
    // A default-constructed record holds the design values, the same ones a fresh state starts
    // with.
    const LinkParameters design;
    for (const LinkBox& b : kLinkBoxes)
        EXPECT_EQ(test::Control<QLineEdit>(window, b.name).text().toStdString(), design.*b.value) << b.name;
    EXPECT_EQ(test::Control<ClickablePicture>(window, "tr_pol").text(), "Vertical");
    EXPECT_TRUE(test::Control<SortedComboBox>(window, "Combo1").isEditable());
    EXPECT_TRUE(test::Control<SortedComboBox>(window, "combo2").isEditable());
    ExpectSameLink(window.TakeLinkParameters(), design);
}

// The receiver's side is the transmitter's without the link's frequency, power and polarisation:
// each control at the same place in its frame, with the same caption beside it and the same tip.
TEST(Form04, TheTwoSidesAreMirrorImages) {
    AppState state;
    ScriptedInteraction ui;
    Form04 window(state, ui);
    const QWidget* txFrame = window.findChild<QWidget*>("FrameTx");
    const QWidget* rxFrame = window.findChild<QWidget*>("FrameRx");
    // ASSERT leaves the test here when a frame is missing, as the next lines dereference both
    // pointers.
    ASSERT_TRUE(txFrame && rxFrame);
    EXPECT_EQ(txFrame->size(), rxFrame->size());
    EXPECT_GT(rxFrame->y(), txFrame->y() + txFrame->height());
    const std::pair<const char*, const char*> pairs[] = {
        {"tr_nometx", "tr_nomerx"}, {"Combo1", "combo2"},         {"tr_lotx", "tr_lorx"}, {"tr_latx", "tr_larx"},
        {"tr_altslmtx", "tr_altslmrx"}, {"tr_altantx", "tr_altanrx"}, {"tr_gatx", "tr_garx"}, {"tr_attx", "tr_atrx"},
        {"Image8", "Image9"},       {"Image2", "Image4"},         {"Command3", "Command1"}};
    // The caption on the control's row, left of it.
    const auto captionOf = [](const QWidget* control) {
        // Searching only the direct children of the control's own frame keeps the other side's
        // labels out. The label must share the control's top edge exactly and end before its left
        // edge; without such a label the result is an empty string.
        for (const QLabel* label : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->geometry().top() == control->geometry().top() && label->geometry().right() < control->x())
                return label->text();
        return QString();
    };
    for (const auto& [txName, rxName] : pairs) {
        SCOPED_TRACE(std::string(txName) + " / " + rxName);
        const QWidget* tx = window.findChild<QWidget*>(txName);
        const QWidget* rx = window.findChild<QWidget*>(rxName);
        ASSERT_TRUE(tx && rx);
        EXPECT_EQ(tx->parentWidget(), txFrame);
        EXPECT_EQ(rx->parentWidget(), rxFrame);
        // Geometry is relative to the parent, so equal rectangles mean the same place within each
        // frame although one frame lies below the other.
        EXPECT_EQ(tx->geometry(), rx->geometry());
        EXPECT_EQ(tx->toolTip(), rx->toolTip());
        // "TX Site Name" becomes "RX Site Name" before the comparison; a caption without TX must
        // be identical on both sides.
        EXPECT_EQ(captionOf(tx).replace("TX", "RX"), captionOf(rx));
    }
    // Pins one caption by its wording, since two empty results would also compare equal in the
    // loop.
    EXPECT_EQ(captionOf(&test::Control<QLineEdit>(window, "tr_nomerx")), "RX Site Name");
    for (const char* txOnly : {"tr_freq", "tr_ptx", "tr_pol"}) EXPECT_FALSE(rxFrame->findChild<QWidget*>(txOnly)) << txOnly;
}

TEST(Form04, ShowsALinkAndTakesItBackUnchanged) {
    AppState state;
    ScriptedInteraction ui;
    Form04 window(state, ui);
    LinkParameters link;
    // Numbers the texts, from " tr_nometx 1 " to " tr_altanrx 16 ", so that two boxes swapped by
    // mistake cannot pass.
    int n = 0;
    // Every value different, texts kept exactly as they are (blanks, units, an odd degree sign).
    for (const LinkBox& b : kLinkBoxes) link.*b.value = " " + std::string(b.name) + " " + std::to_string(++n) + " ";
    // The literal is split after the degree sign's two UTF-8 bytes because a hex escape takes
    // every hex digit that follows: unsplit, the 26 would be read as part of \xB0.
    link.TxLongitude = "E 012\xC2\xB0" "26'44.0''";
    // The one-letter form must come back as "H", not spelled out as "Horizontal".
    link.Polarisation = "H";
    window.ShowLinkParameters(link);
    for (const LinkBox& b : kLinkBoxes)
        EXPECT_EQ(test::Control<QLineEdit>(window, b.name).text().toStdString(), link.*b.value) << b.name;
    EXPECT_EQ(test::Control<ClickablePicture>(window, "tr_pol").text(), "H");
    EXPECT_EQ(test::Control<SortedComboBox>(window, "Combo1").currentText().toStdString(), link.TxSiteName);
    EXPECT_EQ(test::Control<SortedComboBox>(window, "combo2").currentText().toStdString(), link.RxSiteName);
    ExpectSameLink(window.TakeLinkParameters(), link);

    // What the user typed is what is taken.
    test::Control<QLineEdit>(window, "tr_freq").setText("2400.000");
    test::Control<QLineEdit>(window, "tr_nomerx").setText("MONTE CAVO");
    link.FrequencyMHz = "2400.000";
    link.RxSiteName = "MONTE CAVO";
    ExpectSameLink(window.TakeLinkParameters(), link);
}

TEST(Form04, EachClickOnThePolarisationMovesToTheNextOne) {
    struct Case {
        const char* shown;
        const char* next;
    };
    // Full words and their first letters step alike, so "H" and "Horizontal" both lead to "Dual".
    // An unknown letter or an empty text goes to "Vertical".
    const Case cases[] = {
        {"Vertical", "Horizontal"}, {"Horizontal", "Dual"}, {"Dual", "Vertical"},
        {"V", "Horizontal"},        {"H", "Dual"},          {"D", "Vertical"},
        {"C", "Vertical"},          {"", "Vertical"},
    };
    AppState state;
    ScriptedInteraction ui;
    Form04 window(state, ui);
    window.show();
    QApplication::processEvents();
    for (const Case& c : cases) {
        LinkParameters link;
        link.Polarisation = c.shown;
        window.ShowLinkParameters(link);
        Click(&test::Control<ClickablePicture>(window, "tr_pol"));
        EXPECT_EQ(test::Control<ClickablePicture>(window, "tr_pol").text(), c.next) << c.shown;
        EXPECT_EQ(window.TakeLinkParameters().Polarisation, c.next) << c.shown;
    }

    // Unlike the cases above, the link is shown once and then clicked three times, so each step
    // starts from the text the previous click left, beginning at the default "Vertical".
    window.ShowLinkParameters(LinkParameters{});
    const char* const cycle[] = {"Horizontal", "Dual", "Vertical"};
    for (const char* next : cycle) {
        Click(&test::Control<ClickablePicture>(window, "tr_pol"));
        EXPECT_EQ(test::Control<ClickablePicture>(window, "tr_pol").text(), next);
    }
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form04.png"));
}

// The link lives in the settings' record: the window opens on it, and every way the boxes change
// (shown, typed, the polarisation click) is in Settings::Link at once.
TEST(Form04, LinkRecordFollowsTheBoxes) {
    AppState state;
    // Set before the window is built, which has to pick the name up from the record as it opens.
    state.settings.Link.TxSiteName = "LOADED";
    ScriptedInteraction ui;
    Form04 window(state, ui);
    EXPECT_EQ(test::Control<QLineEdit>(window, "tr_nometx").text(), "LOADED");
    EXPECT_EQ(test::Control<SortedComboBox>(window, "Combo1").currentText(), "LOADED");
    // Opening must not write the defaults back over the loaded record.
    EXPECT_EQ(state.settings.Link.TxSiteName, "LOADED");

    LinkParameters link;
    int n = 0;
    for (const LinkBox& b : kLinkBoxes) link.*b.value = std::string(b.name) + std::to_string(++n);
    link.Polarisation = "Dual";
    window.ShowLinkParameters(link);
    ExpectSameLink(state.settings.Link, link);

    for (const LinkBox& b : kLinkBoxes) {
        SCOPED_TRACE(b.name);
        // setText emits textChanged but not textEdited, so a window listening to the latter alone
        // would miss this change.
        test::Control<QLineEdit>(window, b.name).setText("typed");
        // The expected link changes one field per round, so the comparison also proves that the
        // boxes not yet typed in kept their numbered texts.
        link.*b.value = "typed";
        ExpectSameLink(state.settings.Link, link);
    }
    window.show();
    QApplication::processEvents();
    Click(&test::Control<ClickablePicture>(window, "tr_pol"));
    // One click on from the "Dual" shown above.
    link.Polarisation = "Vertical";
    ExpectSameLink(state.settings.Link, link);
    ExpectSameLink(window.TakeLinkParameters(), state.settings.Link);
}

TEST(Form08, HoldsTheChartReadOutTheStartUpHides) {
    AppState state;
    ScriptedInteraction ui;
    AppWindows windows(state, ui);
    Form08& window = windows.LinkResult();
    EXPECT_EQ(window.windowTitle(), "Radio Link");
    EXPECT_TRUE(IsFormLoaded("Form08"));
    QLineEdit& readOut = test::Control<QLineEdit>(window, "Text1");
    readOut.setText("12.5 Km");
    window.show();
    QApplication::processEvents();
    // A child counts as visible only while its window is shown, hence the check after show().
    EXPECT_TRUE(readOut.isVisible());
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form08.png"));
    readOut.hide();
    EXPECT_FALSE(readOut.isVisible());
    // Hiding the read-out must leave the window itself open.
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
