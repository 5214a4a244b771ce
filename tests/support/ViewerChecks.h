#pragma once
// What the measurement viewers' tests read off the main window (how many pixels of each colour a
// picture holds, the text of a label found by its name) and their check of the merge entry.

#include "app/ui/AppWindows.h"
#include "core/PixelSurface.h"
#include "measurements/ui/LogMergeWindow.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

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

// The viewer's merge entry shows the merge dialog with its three path labels emptied, even when
// they held chosen files.
inline void ExpectMergeShownEmpty(AppWindows& windows, QAction* Joint) {
    Form14& merge = windows.MergeLogFiles();
    merge.Label1->setText("old File 1");
    merge.Label2->setText("old File 2");
    merge.Label3->setText("old merged file");
    merge.hide();
    Joint->trigger();
    EXPECT_TRUE(merge.isVisible());
    EXPECT_TRUE(merge.Label1->text().isEmpty());
    EXPECT_TRUE(merge.Label2->text().isEmpty());
    EXPECT_TRUE(merge.Label3->text().isEmpty());
    merge.hide();
}

}  // namespace nebw::test
