#pragma once
// What the measurement viewers' tests read off the main window (how many pixels of each colour a
// picture holds, the text of a label found by its name, the measurement panel), their check of
// the merge entry and their print of the main window's page.

#include "app/ui/AppWindows.h"
#include "core/PixelSurface.h"
#include "core/ScriptedInteraction.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MainWindow.h"
#include "measurements/ui/LogMergeWindow.h"
#include "support/NamedControl.h"
#include "support/PrintedTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nebw::test {

inline std::map<std::int32_t, int> Colours(const PixelSurface& p) {
    std::map<std::int32_t, int> n;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) ++n[p.ColourAt(x, y)];
    return n;
}

inline int CountOf(const std::map<std::int32_t, int>& m, std::int32_t c) {
    const auto it = m.find(c);
    return it == m.end() ? 0 : it->second;
}

inline std::string LabelText(QWidget* window, const char* name) {
    const auto* label = window->findChild<QLabel*>(name);
    return label ? label->text().toStdString() : "<missing " + std::string(name) + ">";
}

// The legend title and the measurement panel's texts that the main window shows, by name.
inline std::vector<std::pair<std::string, std::string>> MeasureTexts(QWidget* main) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const char* name : {"Label18", "Label8", "lav_25", "lav_41", "lav_42", "lav_43", "lav_44"}) {
        const auto* label = main->findChild<QLabel*>(name);
        if (label && !label->isHidden()) shown.emplace_back(name, label->text().toStdString());
    }
    return shown;
}

// The main window's Print on the printer "Office", page 1 only: the texts of the page printed.
inline std::vector<std::string> PrintPageOne(Form01& main, ScriptedInteraction& ui) {
    ui.printers = {"Office"};
    ui.printerChoices.push_back(PrinterChoice{"Office", 1, "A4", 2});
    ui.answers = {Answer::Yes, Answer::No};
    const std::size_t before = ui.printed.size();
    main.Bar().Entry("stacopefin")->trigger();
    if (ui.printed.size() != before + 1 || ui.printed.back().pages.empty()) {
        ADD_FAILURE() << "no page printed";
        return {};
    }
    return PrintedTexts(ui.printed.back().pages.front());
}

using ShownTexts = std::vector<std::pair<std::string, std::string>>;

// A viewer closed by its close box after a View that left `expected` on the main window and the
// map picture `track`: a repaint and then Print each leave the main window as it was, the page
// prints `expected` and none of `notPrinted`, and the viewer (`loaded` says whether it is) is not
// loaded again.
inline void ExpectDrawingOutlivesCloseBox(Form01& main, ScriptedInteraction& ui, QWidget* viewer,
                                          const std::function<bool()>& loaded, const ShownTexts& expected,
                                          const std::vector<std::string>& notPrinted) {
    const QImage track = main.MapImage();
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(loaded());
    main.RefreshView();
    EXPECT_EQ(MeasureTexts(&main), expected);
    EXPECT_TRUE(main.MapImage() == track) << "the track of the last View";
    const std::vector<std::string> page = PrintPageOne(main, ui);
    for (const auto& [name, text] : expected) EXPECT_TRUE(Printed(page, text)) << name << " " << text;
    for (const std::string& text : notPrinted) EXPECT_FALSE(Printed(page, text)) << text;
    EXPECT_EQ(MeasureTexts(&main), expected);
    EXPECT_TRUE(main.MapImage() == track);
    EXPECT_FALSE(loaded());
    EXPECT_TRUE(ui.Messages().empty());
}

// The viewer's merge entry shows the merge dialog with its three path labels emptied, even when
// they held chosen files.
inline void ExpectMergeShownEmpty(AppWindows& windows, QAction* Joint) {
    Form14& merge = windows.MergeLogFiles();
    test::Control<QLabel>(merge, "Label1").setText("old File 1");
    test::Control<QLabel>(merge, "Label2").setText("old File 2");
    test::Control<QLabel>(merge, "Label3").setText("old merged file");
    merge.hide();
    Joint->trigger();
    EXPECT_TRUE(merge.isVisible());
    EXPECT_TRUE(test::Control<QLabel>(merge, "Label1").text().isEmpty());
    EXPECT_TRUE(test::Control<QLabel>(merge, "Label2").text().isEmpty());
    EXPECT_TRUE(test::Control<QLabel>(merge, "Label3").text().isEmpty());
    merge.hide();
}

}  // namespace nebw::test
