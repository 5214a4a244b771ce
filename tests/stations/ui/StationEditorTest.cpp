#include "app/AppState.h"
#include "core/ui/LoadedForms.h"
#include "core/ui/SortedComboBox.h"
#include "startup/ChannelPlans.h"
#include "startup/ui/AboutBox.h"
#include "stations/ui/StationEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>

namespace nebw {
namespace {

// The list as the service set-up leaves it for a service.
void FillChannels(QComboBox* box, const std::string& service) {
    box->clear();
    for (const std::string& channel : ChannelList(service)) box->addItem(QString::fromStdString(channel));
}

// Opens the list, moves to the item and presses Enter, as a user picks an entry; picking the
// entry already shown counts as a pick too.
void Pick(QComboBox* box, const QString& text) {
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(list->model()->index(row, box->modelColumn()));
    // The window system offers a key as a shortcut first; the open list takes Enter there.
    QKeyEvent offer(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &offer);
    if (list->isVisible()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
    }
    ASSERT_FALSE(list->isVisible());
    ASSERT_EQ(box->currentText(), text);
}

TEST(Form05, HoldsTheBoxesTheStartUpFillsUnderTheirNames) {
    AppState state;
    Form05 editor(state);
    EXPECT_EQ(editor.windowTitle(), "Station Parameter");
    EXPECT_TRUE(IsFormLoaded("Form05"));
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowCloseButtonHint);  // left through its Exit button

    EXPECT_EQ(editor.findChild<SortedComboBox*>("Combo2"), editor.Combo2);
    EXPECT_TRUE(editor.Combo2->isEditable());
    EXPECT_EQ(editor.findChild<SortedComboBox*>("cmbStation"), editor.cmbStation);
    EXPECT_EQ(editor.findChild<QLineEdit*>("Text2"), editor.Text2);
    EXPECT_EQ(editor.Text2->text(), "1");
    EXPECT_TRUE(editor.Text2->isReadOnly());
    EXPECT_EQ(editor.findChild<QComboBox*>("Combo1"), editor.Combo1);
    EXPECT_FALSE(editor.Combo1->isEditable());
    EXPECT_EQ(editor.Combo1->currentText(), "FM");
    EXPECT_EQ(editor.findChild<ClickablePicture*>("LED_MO"), editor.LED_MO);
    EXPECT_EQ(editor.findChild<ClickablePicture*>("LED_ST"), editor.LED_ST);
    for (std::size_t i = 0; i < editor.Text1.size(); ++i) {
        const bool built = i == 1 || i == 8;
        EXPECT_EQ(editor.Text1[i] != nullptr, built) << i;
        if (built) {
            EXPECT_EQ(editor.findChild<QLineEdit*>(QString("Text1_%1").arg(i)), editor.Text1[i]);
        }
    }
}

TEST(Form05, PickingAChannelWritesItsFrequencyGrouped) {
    struct Case {
        const char* service;
        const char* channel;
        const char* shown;
    };
    const Case cases[] = {
        {"DAB L", "LA", "1 452.960"},  // the entry already shown after the refill
        {"DAB L", "LP", "1 478.640"},
        {"TV", "21", "471.250"},
        {"TV", "12", "224.250"},
        {"DVBT-2", "21", "474.000"},
        {"DAB VHF", "13D", "235.776"},
    };
    AppState state;
    Form05 editor(state);
    editor.show();
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + c.channel);
        state.project.PrjService = c.service;
        FillChannels(editor.Combo1, c.service);
        Pick(editor.Combo1, c.channel);
        EXPECT_EQ(editor.Text1[1]->text(), c.shown);
    }
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(editor.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form05.png"));
}

TEST(Form05, RefillingTheChannelListLeavesTheFrequencyAlone) {
    AppState state;
    state.project.PrjService = "TV";
    Form05 editor(state);
    editor.Text1[1]->setText("98.000");
    FillChannels(editor.Combo1, "TV");
    editor.Combo1->setCurrentIndex(editor.Combo1->findText("21"));
    EXPECT_EQ(editor.Text1[1]->text(), "98.000");
}

}  // namespace
}  // namespace nebw
