// The protection-point folders are found whatever letter case they were copied in with.

#include "protection/PdvFolders.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

TEST(PdvFolders, FoldersAreTakenAsSpeltOnDiskAndMissingOnesAsGiven) {
    test::TempFolder app;
    const std::string root = app.Path();
    EXPECT_EQ(PdvFolder(root), root + "/pdv/");
    EXPECT_EQ(PdvFolder(root, "dab"), root + "/pdv/dab/");
    std::filesystem::create_directories(root + "/PDV/Dab");
    std::filesystem::create_directories(root + "/PDV/PdvForniti");
    EXPECT_EQ(PdvFolder(root), root + "/PDV/");
    EXPECT_EQ(PdvFolder(root, "dab"), root + "/PDV/Dab/");
    EXPECT_EQ(PdvFolder(root, "pdvforniti"), root + "/PDV/PdvForniti/");
    EXPECT_EQ(PdvFolder(root, "pdvelaborati"), root + "/PDV/pdvelaborati/");
    // The exact spelling wins over another case.
    std::filesystem::create_directories(root + "/pdv");
    EXPECT_EQ(PdvFolder(root), root + "/pdv/");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
