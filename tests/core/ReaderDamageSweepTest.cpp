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
    // A new registry has to be added to this list by hand; its readers are not swept until then.
    for (auto* registry : {test::CoreReaders, test::StartupReaders, test::StationsReaders, test::MapviewReaders,
                           test::PointstudyReaders, test::RadiolinkReaders, test::ProtectionReaders,
                           test::MeasurementsReaders, test::MultiprojectReaders, test::DemographicReaders, test::ProjectReaders,
                           test::MaintenanceReaders})
        for (ReaderEntry& e : registry()) all.push_back(std::move(e));
    return all;
}

class ReaderDamageSweep : public ::testing::TestWithParam<ReaderEntry> {};

// SweepReader does the damaging and judging for one reader, and its result is filed as a row under
// the layout's name.
TEST_P(ReaderDamageSweep, DamagedFilesAreReadAsGoodLeftOutCountedOrRefused) {
    test::AppendReaderRow(GetParam().layout, test::SweepReader(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderDamageSweep, ::testing::ValuesIn(AllReaders()),
                         [](const ::testing::TestParamInfo<ReaderEntry>& p) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores here, so "a
                             // b.c" becomes "a_b_c"; layouts differing only in such characters
                             // would clash. The cast matters because isalnum is undefined for
                             // negative char values.
                             for (char c : p.param.layout) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
// Without this, GoogleTest reports a failure when the suite ends up with no parameters.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReaderDamageSweep);

}  // namespace
}  // namespace nebw::NEBW_UNIT
