// Every file reader of the program, damaged every way a file is damaged in the field: see
// support/ReaderSweep.h for the outcomes a reader may give.

#include "support/ReaderSweep.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::ReaderEntry;

std::vector<ReaderEntry> AllReaders() {
    std::vector<ReaderEntry> all;
    for (auto* registry : {test::CoreReaders, test::StartupReaders, test::StationsReaders, test::MapviewReaders,
                           test::PointstudyReaders, test::RadiolinkReaders, test::ProtectionReaders,
                           test::MeasurementsReaders, test::MultiprojectReaders, test::DemographicReaders, test::ProjectReaders,
                           test::MaintenanceReaders})
        for (ReaderEntry& e : registry()) all.push_back(std::move(e));
    return all;
}

class ReaderDamageSweep : public ::testing::TestWithParam<ReaderEntry> {};

TEST_P(ReaderDamageSweep, DamagedFilesAreReadAsGoodLeftOutCountedOrRefused) {
    const std::vector<std::string> row = test::SweepReader(GetParam());
    // NEBW_READER_TABLE=<file> appends the reader's row of outcomes to a table.
    if (const char* table = std::getenv("NEBW_READER_TABLE")) {
        std::ofstream out(table, std::ios::app);
        out << "| " << GetParam().layout << " |";
        for (const std::string& cell : row) out << ' ' << cell << " |";
        out << '\n';
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderDamageSweep, ::testing::ValuesIn(AllReaders()),
                         [](const ::testing::TestParamInfo<ReaderEntry>& p) {
                             std::string name;
                             for (char c : p.param.layout) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReaderDamageSweep);

}  // namespace
}  // namespace nebw::NEBW_UNIT
