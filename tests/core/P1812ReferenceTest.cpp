// Both P.1812 entries over a table of varied paths give, in every quantity of their result, the
// very bits they gave before their per-point loops were rewritten for speed (the values of
// P1812ReferenceValues.inc), in the loops of either lane width. A workspace that served longer
// and shorter paths before must not change a bit either.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/P1812.h"
#include "core/P1812ReferenceCases.h"

namespace nebw::NEBW_UNIT {
namespace {

using namespace nebw::test;

#include "core/P1812ReferenceValues.inc"

std::uint64_t Bits(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

void ExpectSameBits(const std::vector<std::pair<std::string, double>>& got,
                    const std::vector<double>& want, const std::string& where) {
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(Bits(got[i].second), Bits(want[i]))
            << where << " " << got[i].first << ": " << got[i].second << " against " << want[i];
}

// Each pass runs every case; the second forces the two-lane loops of processors without AVX2
// (where the processor has AVX2 the first ran the four-lane ones).
class P1812Reference : public ::testing::Test {
protected:
    void TearDown() override { P1812ForceTwoLanes(false); }
    static std::string PassName(int pass) { return pass == 0 ? "" : " (two lanes)"; }
};

TEST_F(P1812Reference, BasicLossKeepsEveryBitOfEveryQuantity) {
    const auto& cases = P1812BasicCases();
    ASSERT_EQ(cases.size(), kP1812BasicReference.size());
    P1812Workspace shared;
    for (int pass = 0; pass < 2; ++pass) {
        P1812ForceTwoLanes(pass == 1);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const P1812BasicProfile pr = P1812BasicProfileOf(cases[c]);
            P1812Workspace fresh;
            const std::string where = "basic case " + std::to_string(c) + PassName(pass);
            ExpectSameBits(P1812Quantities(P1812BasicLoss(pr.in, fresh)), kP1812BasicReference[c],
                           where);
            ExpectSameBits(P1812Quantities(P1812BasicLoss(pr.in, shared)), kP1812BasicReference[c],
                           where + " (reused workspace)");
        }
    }
}

TEST_F(P1812Reference, PathLossKeepsEveryBitOfEveryQuantity) {
    const auto& cases = P1812PathCases();
    ASSERT_EQ(cases.size(), kP1812PathReference.size());
    P1812Workspace shared;
    for (int pass = 0; pass < 2; ++pass) {
        P1812ForceTwoLanes(pass == 1);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const TerrainProfile profile = P1812PathProfileOf(cases[c]);
            const P1812Settings s = P1812SettingsOf(cases[c]);
            const std::string where = "path case " + std::to_string(c) + PassName(pass);
            P1812Workspace fresh;
            P1812Result r;
            const FieldResult t = P1812PathLoss(s, profile, 150, fresh, &r);
            ExpectSameBits(P1812PathQuantities(t, r), kP1812PathReference[c], where);
            const FieldResult u = P1812PathLoss(s, profile, 150, shared, &r);
            ExpectSameBits(P1812PathQuantities(u, r), kP1812PathReference[c],
                           where + " (reused workspace)");
            // Without details the field terms are the same.
            const FieldResult v = P1812PathLoss(s, profile, 150, shared);
            EXPECT_EQ(Bits(v.E), Bits(t.E)) << where;
            EXPECT_EQ(Bits(v.loss1), Bits(t.loss1)) << where;
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
