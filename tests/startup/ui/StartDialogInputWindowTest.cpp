// "Go to Map" of the start dialog on the sample program folder with a position or a map width
// that gives no map: said once where it was typed, and nothing changes.

#include "startup/ui/NewProjectDialog.h"

#include "app/AppState.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

#include "startup/NewProject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Every row changes one of the three inputs and keeps the others valid, so the expected message
// can only come from that input. All rows run through the same dialog, one after the other, which
// also shows that a refusal leaves it usable.
TEST(StartDialogInput, AnUnreadablePositionOrWidthIsSaidOnceAndChangesNothing) {
    test::SampleProgram s("500", "", "MESSINA");
    Form03& dialog = s.windows->NewProject();
    // Taken before anything is typed: these texts fill the valid boxes of the other rows and serve
    // again for the successful opening at the end.
    const QString lon = test::Control<QLineEdit>(dialog, "posta", 0).text();
    const QString lat = test::Control<QLineEdit>(dialog, "posta", 1).text();
    struct Case {
        const char* what;
        QString lon, lat, zoom;
        // MapWidthRefusal is dereferenced, so it has to give a message for each text passed to it
        // here. The "1e39" row and the position rows spell their text out in full.
        std::string message;
    } cases[] = {
        {"zoom not a number", lon, lat, "abc", *MapWidthRefusal("abc")},
        {"zoom empty", lon, lat, "", *MapWidthRefusal("")},
        {"zoom 0", lon, lat, "0", *MapWidthRefusal("0")},
        {"zoom negative", lon, lat, "-50", *MapWidthRefusal("-50")},
        {"zoom beyond any map", lon, lat, "1e39", "\"Zoom Lev.\": \"1e39\" is out of range. Type a number from 0.001 to 20000 km."},
        {"zoom with letters", lon, lat, "12abc", *MapWidthRefusal("12abc")},
        {"zoom of two numbers", lon, lat, "5 6", *MapWidthRefusal("5 6")},
        {"zoom with a decimal comma", lon, lat, "12,5", *MapWidthRefusal("12,5")},
        // A position box is refused naming it.
        {"longitude not a coordinate", "abc", lat, "500", "\"Longitude\": \"abc\" is not a coordinate."},
        {"latitude not a coordinate", lon, "nowhere", "500", "\"Latitude\": \"nowhere\" is not a coordinate."},
        {"latitude empty", lon, "", "500", "\"Latitude\": \"\" is not a coordinate."},
        {"latitude beyond the pole", lon, "0910000", "500",
         "\"Latitude\": \"0910000\" is out of range. Type a latitude from S 90\u00B0 to N 90\u00B0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the windows back to the state before the click, so that the visibility checks below
        // say something about this round.
        s.main->hide();
        dialog.show();
        QApplication::processEvents();
        // Copies, not references, and made after the pending events have run, so whatever showing
        // the dialog sets off is already part of the baseline.
        const MapWindow mapBefore = s.state.map;
        const StationRecord slotBefore = s.state.stations.Slot(0);
        test::Control<QLineEdit>(dialog, "posta", 0).setText(c.lon);
        test::Control<QLineEdit>(dialog, "posta", 1).setText(c.lat);
        // Sets the text of the edit field without picking an entry of the list, as typing would.
        test::Control<QComboBox>(dialog, "Combo1").setEditText(c.zoom);
        // Emptied after the boxes are filled, so that only messages from the click itself are
        // counted.
        s.ui.shown.clear();
        EXPECT_FALSE(dialog.Image6_Click());
        // Lets queued events run before the messages are read; a second message raised by a focus
        // change would turn up here.
        QApplication::processEvents();
        // Comparing the whole list checks the count as well as the text: a repeated message fails
        // just as a wrong one does.
        EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(s.main->isVisible());
        EXPECT_EQ(s.state.map.MapScale, mapBefore.MapScale);
        EXPECT_EQ(s.state.map.MapCentreLon, mapBefore.MapCentreLon);
        EXPECT_EQ(s.state.map.MapCentreLat, mapBefore.MapCentreLat);
        EXPECT_EQ(s.state.stations.Slot(0).TxLon, slotBefore.TxLon);
        EXPECT_EQ(s.state.stations.Slot(0).TxLat, slotBefore.TxLat);
        // The boxes keep what was typed, to be put right.
        EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 0).text(), c.lon);
        EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 1).text(), c.lat);
        EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo1").currentText(), c.zoom);
    }

    // Put right, the map opens.
    test::Control<QLineEdit>(dialog, "posta", 0).setText(lon);
    test::Control<QLineEdit>(dialog, "posta", 1).setText(lat);
    // A width other than those in the rows, and not refused, so the click has to carry this very
    // text into the map.
    test::Control<QComboBox>(dialog, "Combo1").setEditText("200");
    s.ui.shown.clear();
    EXPECT_TRUE(dialog.Image6_Click());
    QApplication::processEvents();
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_TRUE(s.main->isVisible());
    // The typed 200 arrives as 200000: the state holds a thousand times the number in the box.
    EXPECT_EQ(s.state.map.MapScale, 200000);
}

TEST(StartDialogInput, APositionBoxLeftForAMessageIsNotCheckedAgain) {
    // Go to Map's own message takes the focus from the box being typed in; that is not the user
    // leaving the box, so the box does not say its message a second time.
    test::SampleProgram s("500", "", "MESSINA");
    Form03& dialog = s.windows->NewProject();
    const struct {
        const char* what;
        // The only thing that differs between the rows; the text in the box is the same unreadable
        // one each time.
        Qt::FocusReason reason;
        std::size_t messages;
    } cases[] = {{"another window comes to the front", Qt::ActiveWindowFocusReason, 0},
                 {"a popup opens", Qt::PopupFocusReason, 0},
                 {"the user tabs on", Qt::TabFocusReason, 1},
                 {"the user clicks elsewhere", Qt::MouseFocusReason, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Typed anew each round, so nothing a former round did to the box carries over.
        test::Control<QLineEdit>(dialog, "posta", 0).setText("abc");
        s.ui.shown.clear();
        QFocusEvent out(QEvent::FocusOut, c.reason);
        // sendEvent delivers before it returns and does not take ownership, so the event may live
        // on the stack and the messages can be counted at once. The keyboard focus itself does not
        // move.
        QApplication::sendEvent(&test::Control<QLineEdit>(dialog, "posta", 0), &out);
        EXPECT_EQ(s.ui.Messages().size(), c.messages);
        if (c.messages == 1) {
            // Leaving the box has its own wording, unlike the "Longitude" message that Go to Map
            // gives for the same "abc".
            EXPECT_EQ(s.ui.Messages().front(), "Invalid Coodinates");
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
