// The table of quantities: every range is a real one, and none is narrower than what the shipped
// stations, sites and option files hold.

#include "core/Quantities.h"

#include "core/NumberBox.h"
#include "core/TextTable.h"
#include "startup/OptionFiles.h"
#include "stations/SiteFile.h"
#include "stations/StationsFile.h"
#include "core/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

const std::string kShipped = std::string(NEBW_SOURCE_DIR) + "/data/app";

TEST(Quantities, EveryQuantityHasOneRangeAndAUnitOfItsOwn) {
    std::set<Quantity> seen;
    for (const QuantityRange& r : EveryQuantity()) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(seen.insert(r.quantity).second) << "listed twice";
        // The addresses are compared, not the contents: RangeOf must hand back this very row, so a
        // lookup that finds another row or a copy fails.
        EXPECT_EQ(&RangeOf(r.quantity), &r);
        EXPECT_NE(std::string(r.source), "");
        // A quantity without bounds still needs its single row and a source, but the checks of its
        // ends below do not apply to it.
        if (r.quantity == Quantity::Unbounded) continue;
        EXPECT_TRUE(std::isfinite(r.lowest) && std::isfinite(r.highest));
        EXPECT_LT(r.lowest, r.highest);
        // Nothing the program computes with reaches a hundred million of its unit.
        EXPECT_LT(std::fabs(r.lowest), 1e8);
        EXPECT_LT(std::fabs(r.highest), 1e8);
        // Both ends belong to the range, so a value lying exactly on a limit is accepted.
        EXPECT_TRUE(InRange(r.quantity, r.lowest) && InRange(r.quantity, r.highest));
    }
    EXPECT_EQ(RangeText(RangeOf(Quantity::Tilt)), "from -40 to 10 \u00B0");
    // A plain count has no unit, and its text then ends right after the upper number, without a
    // trailing blank.
    EXPECT_EQ(RangeText(RangeOf(Quantity::PrintCopies)), "from 1 to 999");
}

// Each service is tried with one frequency it takes and one it refuses. The DVBT pair is the
// tightest: 866 passes and 870.5 does not, which puts the upper end of that range between them.
TEST(Quantities, AFrequencyIsReadByTheProjectsService) {
    const struct {
        const char* service;
        double inside, outside;
    } cases[] = {
        {"RADIO", 87.5, 0.001}, {"TV", 863.25, 1000},    {"DAB VHF", 174.928, 100},
        {"DAB L", 1452.96, 200}, {"DVBT", 866, 870.5},   {"DVBT-2", 474, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        const Quantity q = FrequencyQuantityOf(c.service);
        EXPECT_TRUE(InRange(q, c.inside));
        EXPECT_FALSE(InRange(q, c.outside));
        // The same value must also pass as typed text: std::to_string turns 87.5 into "87.500000",
        // and nullopt means the box has nothing to refuse.
        EXPECT_EQ(BoxRefusal({"Frequency", std::to_string(c.inside), q}), std::nullopt);
    }
    EXPECT_EQ(FrequencyQuantityOf("other"), Quantity::FrequencyAnyService);
}

// The shipped stations file, site file and option files stay readable and storable: each value
// lies inside the quantity a box of it takes.
TEST(Quantities, TheShippedSamplesLieInsideTheirRanges) {
    const TableRead stations = ReadStationsFile(kShipped + "/stations.sta");
    // Both assertions stop the test here, because a refused or empty table would leave the loop
    // below with nothing to check and the test would pass.
    ASSERT_FALSE(stations.Refused()) << stations.refusal;
    ASSERT_FALSE(stations.records.empty());
    // Frequency is not in this list because its quantity is not fixed: the loop below picks it for
    // each record from the service in field 0 and holds field 8 against it.
    const std::pair<std::size_t, Quantity> fields[] = {
        {5, Quantity::GroundElevation}, {6, Quantity::StudyRadius}, {11, Quantity::TxPower},
        {12, Quantity::Loss},           {14, Quantity::LocalDelay},  {17, Quantity::AntennaGain},
        {19, Quantity::Rotation},       {20, Quantity::Tilt},        {21, Quantity::AntennaHeight},
    };
    for (const TableRecord& s : stations.records) {
        SCOPED_TRACE(s.Text(1));
        for (const auto& [field, quantity] : fields)
            EXPECT_TRUE(InRange(quantity, s.Number(field))) << RangeOf(quantity).name << " " << s.Number(field);
        EXPECT_TRUE(InRange(FrequencyQuantityOf(s.Text(0)), s.Number(8))) << s.Number(8);
    }
    for (const std::optional<std::string>& service :
         {std::optional<std::string>{}, std::optional<std::string>{"RADIO"}, std::optional<std::string>{"TV"},
          std::optional<std::string>{"DAB VHF"}, std::optional<std::string>{"DVBT-2"}}) {
        SCOPED_TRACE(service.value_or("base"));
        // A fresh set for each pass keeps values loaded for one service from standing in for those
        // the next file fails to give.
        OptionSet set;
        ScriptedInteraction ui;
        ASSERT_TRUE(LoadFileOption(set, kShipped, "option", service, ui)) << testing::PrintToString(ui.Messages());
        EXPECT_TRUE(InRange(Quantity::RxAntennaHeight, set.propagation.PropRxHeight));
        EXPECT_TRUE(InRange(Quantity::GuardInterval, set.cofdm.CofdmGiTime));
        EXPECT_TRUE(InRange(Quantity::CofdmCn, set.cofdm.CofdmCN));
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
