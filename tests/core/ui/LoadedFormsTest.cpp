/*
 * Checks that IsFormLoaded follows living widgets: it turns true once a QWidget, even one never
 * shown, bears the name, and false once that widget is destroyed.
 */
#include "core/ui/LoadedForms.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

TEST(IsFormLoaded, OnlyWindowsThatExistNowByTheirExactName) {
    EXPECT_FALSE(IsFormLoaded("Form13"));
    auto w = std::make_unique<QWidget>();
    w->setObjectName("Form13");
    EXPECT_TRUE(IsFormLoaded("Form13"));
    EXPECT_FALSE(IsFormLoaded("form13"));  // letter case counts
    EXPECT_FALSE(IsFormLoaded("Form1"));
    w.reset();
    EXPECT_FALSE(IsFormLoaded("Form13"));  // unloaded
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
