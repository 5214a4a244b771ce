/*
 * Checks that SetDecimalSeparator gives the process a decimal point and later brings back the
 * user's own separators from the KeptSeparators it filled. The fixture starts each of its tests in
 * an Italian locale, where numbers print with a comma; the last test needs no such locale and
 * looks at the environment variables instead. The process locale is shared state, so a test has to
 * leave it as it found it.
 */
#include "startup/NumberSeparators.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// Puts the process into a locale with a decimal comma, as the windowing toolkit does for such a
// user, and back afterwards.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is copied into a string because the next setlocale call may overwrite the text
        // returned here.
        saved_ = std::setlocale(LC_ALL, nullptr);
        for (const char* n : {"it_IT.UTF-8", "it_IT.utf8"})
            if (std::setlocale(LC_ALL, n)) return;
        GTEST_SKIP() << "no Italian locale installed (scripts/test builds one)";
    }
    // Runs after a skipped SetUp as well, where it sets the locale that was never left.
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

    static std::string Decimal() { return std::localeconv()->decimal_point; }
    static std::string Printed(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }

private:
    std::string saved_;
};

TEST_F(CommaLocale, PointDuringTheRunAndTheUsersCommaAfterTheRestore) {
    ASSERT_EQ(Decimal(), ",");
    KeptSeparators kept;
    SetDecimalSeparator(true, kept);
    EXPECT_EQ(kept.Orig_LOCALE_SDECIMAL, ",");
    EXPECT_EQ(kept.Orig_LOCALE_STHOUSAND, ".");
    EXPECT_EQ(kept.Orig_LOCALE_SMONDECIMALSEP, ",");
    EXPECT_EQ(kept.Orig_LOCALE_SMONTHOUSANDSEP, ".");
    EXPECT_EQ(Decimal(), ".");
    EXPECT_EQ(Printed(1452.5), "1452.50");
    // strtod follows the locale too: with the comma in force it would stop at the point and return
    // 2.
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);

    SetDecimalSeparator(false, kept);
    EXPECT_EQ(Decimal(), ",");
    EXPECT_EQ(Printed(1452.5), "1452,50");
}

// If the second switch stored what it found, "." would replace the kept "," and the restore would
// leave the point in force.
TEST_F(CommaLocale, SecondSwitchKeepsTheFirstOriginals) {
    KeptSeparators kept;
    SetDecimalSeparator(true, kept);
    SetDecimalSeparator(true, kept);
    EXPECT_EQ(kept.Orig_LOCALE_SDECIMAL, ",");
    SetDecimalSeparator(false, kept);
    EXPECT_EQ(Decimal(), ",");
}

TEST_F(CommaLocale, RestoreWithoutASwitchChangesNothing) {
    KeptSeparators kept;
    SetDecimalSeparator(false, kept);
    EXPECT_EQ(Decimal(), ",");
    EXPECT_TRUE(kept.Orig_LOCALE_SDECIMAL.empty());
}

TEST(SetDecimalSeparator, LeavesTheUsersSettingsAlone) {
    // Only this process switches: the environment that every other program reads is untouched.
    auto env = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto lang = env("LANG"), all = env("LC_ALL"), numeric = env("LC_NUMERIC");
    KeptSeparators kept;
    SetDecimalSeparator(true, kept);
    EXPECT_EQ(env("LANG"), lang);
    EXPECT_EQ(env("LC_ALL"), all);
    EXPECT_EQ(env("LC_NUMERIC"), numeric);
    SetDecimalSeparator(false, kept);
    EXPECT_EQ(env("LC_NUMERIC"), numeric);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
