#include "core/SaveNames.h"

#include "core/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// A long name as a refusal quotes it: its first 37 characters and an ellipsis.
std::string Cut(char c) { return "\"" + std::string(37, c) + "\u2026\""; }

TEST(SaveNames, RefusesNamesNoFileCanTake) {
    const std::string folder = "/home/user/progetti/";
    const struct {
        std::string path;
        std::optional<std::string> refusal;  // the start of the refusal; nullopt: taken
    } cases[] = {
        {"", "No file name given. Type a name for the file."},
        {folder, "No file name given."},
        {folder + "   ", "\"   \" is no file name: it holds nothing but blanks. Type a name for the file."},
        {folder + "   .NEB", "\"   .NEB\" is no file name"},
        {folder + "\t.pat", "\"\t.pat\" is no file name"},
        {folder + ".pat", "\".pat\" is no file name"},
        {folder + std::string(256, 'a'), Cut('a') + " is too long: a file name takes at most 255 bytes."},
        {folder + std::string(4096 - folder.size(), 'a'), Cut('a') + " is too long: a file name"},
        {std::string(4000, '/') + std::string(96, 'b'), Cut('b') + " is too long for its folder: a path takes at most 4095 bytes."},
        // Taken: names with blanks beside other characters, the longest name and path.
        {folder + " a .NEB", std::nullopt},
        {folder + "Roma 1", std::nullopt},
        {folder + "ant 2.5dB.pat", std::nullopt},
        {folder + std::string(255, 'a'), std::nullopt},
        {std::string(3840, '/') + std::string(255, 'b'), std::nullopt},
        {"relative.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.path.substr(c.path.size() > 60 ? c.path.size() - 60 : 0) + "\"");
        const std::optional<std::string> refusal = SaveNameRefusal(c.path);
        if (!c.refusal) {
            EXPECT_EQ(refusal, std::nullopt);
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->rfind(*c.refusal, 0), 0u) << *refusal;
    }
}

// The seam's save dialog never hands back a name no file can take: it is refused with a message
// and the dialog asks again, until a good name or a cancel.
TEST(SaveNames, TheSaveDialogAsksAgainForANameNoFileCanTake) {
    ScriptedInteraction ui;
    ui.files = {std::string("/data/   "), std::string("/data/Roma.NEB")};
    EXPECT_EQ(ui.ChooseSaveFile("Save Project", "/data/", {}), std::optional<std::string>("/data/Roma.NEB"));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{*SaveNameRefusal("/data/   ")});
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].kind, "save");
    EXPECT_EQ(ui.shown[2].kind, "save");

    ui.shown.clear();
    ui.files = {std::string("/data/")};  // refused, then cancelled
    EXPECT_EQ(ui.ChooseSaveFile("Save Project", "/data/", {}), std::nullopt);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

// A kind with its own extension judges the name with it: 252 bytes take ".NEB" no more.
TEST(SaveNames, AKindsExtensionMustFitTheNameToo) {
    ScriptedInteraction ui;
    const std::string longest = "/data/" + std::string(251, 'p');
    ui.files = {longest + "x", longest, std::string("/data/Roma.txt")};
    const auto chosen = [&] { return ChooseSaveFileWithExtension(ui, "Save Project", "/data/", {}, ".NEB"); };
    EXPECT_EQ(chosen(), std::optional<std::string>(longest + ".NEB"));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{*SaveNameRefusal(longest + "x.NEB")});
    EXPECT_EQ(chosen(), std::optional<std::string>("/data/Roma.txt.NEB"));
    EXPECT_EQ(chosen(), std::nullopt);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
