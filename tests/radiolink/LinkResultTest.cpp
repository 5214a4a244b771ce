/*
 * Checks when a computed link result still counts as the current one. LinkKeyOfNow turns the box
 * texts, an optional path finder pick and the terrain folder into a key, or into a refusal. Keep
 * stores a run under its key, and Current returns it while the key asked for is equal. The same
 * object also holds the date of an opened file for that file's link: ClockFor hands it to a run,
 * and keeping a shown run of that link ends it.
 */
#include "radiolink/LinkResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr const char* kTerrain = "/program/geo";

// A refused reading fails the test here with its message, and the default key lets the helper
// return without touching an empty optional. ASSERT_TRUE cannot be used, because it needs a
// function that returns nothing.
LinkResultKey KeyOf(const LinkParameters& boxes, const std::string& terrain = kTerrain) {
    const LinkKeyReading reading = LinkKeyOfNow({boxes, nullptr, terrain});
    EXPECT_TRUE(reading.Key.has_value()) << reading.Refusal;
    return reading.Key.value_or(LinkResultKey{});
}

// A run as the computation leaves it: its date in the date labels.
LinkRunResult RunOf(LinkRunEnd end, const std::string& date, const std::string& time) {
    LinkRunResult run;
    run.End = end;
    run.StudyDate = date;
    run.StudyTime = time;
    run.Labels = {{"Label51", date}, {"Label55", time}};
    return run;
}

// The two differ in both date and time, so neither can pass for the other in a check.
const LinkDate kNow{"01/03/2027", "09:15:00"};
const LinkDate kFile{"14/12/2026", "12:00:00"};

TEST(LinkResults, AResultIsCurrentOnlyWhileEveryInputItWasComputedFromIsThatOfNow) {
    const LinkParameters boxes;
    LinkResults results;
    EXPECT_EQ(results.Current(KeyOf(boxes)), nullptr) << "nothing computed yet";
    results.Keep(KeyOf(boxes), RunOf(LinkRunEnd::Shown, kNow.Date, kNow.Time));
    ASSERT_NE(results.Current(KeyOf(boxes)), nullptr);
    EXPECT_EQ(results.Current(KeyOf(boxes))->StudyDate, kNow.Date);
    EXPECT_EQ(results.Current(std::nullopt), nullptr) << "boxes that read no number have no result";

    // Each input the run reads, changed alone; a text that reads as the same number is the same link.
    struct Case {
        const char* what;
        std::function<void(LinkParameters&)> change;
        bool current;
    };
    // The cases start from the default boxes. The last two change only the text: 41.00 and 10370
    // read as the numbers already there, so the key stays equal and the run stays current.
    const Case cases[] = {
        {"TX name", [](LinkParameters& l) { l.TxSiteName = "OTHER"; }, false},
        {"TX longitude", [](LinkParameters& l) { l.TxLongitude = "0092346"; }, false},
        {"RX latitude", [](LinkParameters& l) { l.RxLatitude = "460559"; }, false},
        {"TX elevation", [](LinkParameters& l) { l.TxSiteElevation = "350"; }, false},
        {"RX elevation", [](LinkParameters& l) { l.RxSiteElevation = "1"; }, false},
        {"frequency", [](LinkParameters& l) { l.FrequencyMHz = "7500"; }, false},
        {"power", [](LinkParameters& l) { l.TxPowerW = "2"; }, false},
        {"TX gain", [](LinkParameters& l) { l.TxAntennaGain = "36"; }, false},
        {"RX loss", [](LinkParameters& l) { l.RxMiscLoss = "2"; }, false},
        {"TX antenna", [](LinkParameters& l) { l.TxAntennaHeight = "30"; }, false},
        {"RX antenna", [](LinkParameters& l) { l.RxAntennaHeight = "20"; }, false},
        {"polarisation", [](LinkParameters& l) { l.Polarisation = "Dual"; }, false},
        {"gain in another format", [](LinkParameters& l) { l.TxAntennaGain = "41.00"; }, true},
        {"frequency in another format", [](LinkParameters& l) { l.FrequencyMHz = "10370"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkParameters changed = boxes;
        c.change(changed);
        EXPECT_EQ(results.Current(KeyOf(changed)) != nullptr, c.current);
    }
    EXPECT_EQ(results.Current(KeyOf(boxes, "/elsewhere/geo")), nullptr) << "other terrain";
}

TEST(LinkResults, ThePathFindersPickIsALinkOfItsOwn) {
    const LinkParameters boxes;
    PathFinderLink pick;
    pick.OriginName = "ZUREVADI";
    pick.SiteName = "PEAK";
    pick.SpanLatA = 165456;
    pick.SpanLonA = 33825.3;
    pick.SpanLatB = 166000;
    pick.SpanLonB = 34000;
    pick.PathFinderTxHeight = 25;
    const LinkKeyReading picked = LinkKeyOfNow({boxes, &pick, kTerrain});
    ASSERT_TRUE(picked.Key.has_value());
    EXPECT_EQ(picked.Key->input.Rx.Name, "PEAK");
    // The pick is given a transmitter height only; the receiver reads as 10 m, the height above
    // ground from which the path finder scan looks at a site.
    EXPECT_DOUBLE_EQ(picked.Key->input.Rx.AntennaHeight, 10);

    LinkResults results;
    results.Keep(*picked.Key, RunOf(LinkRunEnd::Shown, kNow.Date, kNow.Time));
    EXPECT_NE(results.Current(picked.Key), nullptr);
    EXPECT_EQ(results.Current(KeyOf(boxes)), nullptr) << "the boxes' link is another";
    LinkParameters power = boxes;
    power.TxPowerW = "2";
    EXPECT_EQ(results.Current(LinkKeyOfNow({power, &pick, kTerrain}).Key), nullptr)
        << "the pick reads the boxes' power";
    // No longitude can be read from this text, yet the key equals the one kept, because the pick
    // supplies the receiver's position.
    LinkParameters position = boxes;
    position.RxLongitude = "nowhere";
    EXPECT_NE(results.Current(LinkKeyOfNow({position, &pick, kTerrain}).Key), nullptr) << "but not their ends";

    LinkParameters bad = boxes;
    bad.TxAntennaGain = "41 dBi";
    const LinkKeyReading refused = LinkKeyOfNow({bad, nullptr, kTerrain});
    EXPECT_FALSE(refused.Key.has_value());
    EXPECT_EQ(refused.Refusal.rfind("\"TX Antenna Gain\"", 0), 0u) << refused.Refusal;
}

TEST(LinkResults, AFilesDateBelongsToItsLinkUntilThatLinksOwnRun) {
    LinkParameters opened;
    opened.TxSiteName = "PEAK MESSINA";
    LinkParameters other;
    const LinkResultKey file = KeyOf(opened);
    const LinkResultKey ab = KeyOf(other);

    LinkResults results;
    results.Keep(ab, RunOf(LinkRunEnd::Shown, "28/02/2027", "08:00:00"));
    results.Opened(file, kFile);
    EXPECT_EQ(results.OpenedDate(file), kFile);
    EXPECT_EQ(results.OpenedDate(ab), std::nullopt);
    EXPECT_EQ(results.Current(ab)->StudyDate, "28/02/2027") << "the run before keeps its own date";

    struct Step {
        const char* what;
        LinkResultKey link;
        LinkRunEnd end;
        bool fileDate;       // the clock of this run gives the file's date
        bool stillOpened;    // after it, the file's link still has the file's date
    };
    // The steps share one results object and depend on their order. A refused run and one of zero
    // length leave the file's date in place; the first shown run of the file's link is dated
    // 14/12/2026 and uses it up, so the next run of that link is dated 01/03/2027.
    const Step steps[] = {
        {"another link's run", ab, LinkRunEnd::Shown, false, true},
        {"a refusal of the file's link", file, LinkRunEnd::Refused, true, true},
        {"the file's link of no length", file, LinkRunEnd::ZeroLength, true, true},
        {"the file's link shown", file, LinkRunEnd::Shown, true, false},
        {"the file's link again", file, LinkRunEnd::Shown, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The clock must be asked for before Keep, which drops the file's date once the link is
        // shown. Asking alone does not use the date up, as the refused step followed by another
        // shows.
        const LinkClock clock = results.ClockFor(s.link, kNow);
        EXPECT_EQ(clock.LinkDateFromFile, s.fileDate);
        EXPECT_EQ(clock.NowDate, kNow.Date);
        const LinkDate shown = s.fileDate ? kFile : kNow;
        if (s.fileDate) {
            EXPECT_EQ(clock.FileDate + clock.FileTime, kFile.Date + kFile.Time);
        }
        results.Keep(s.link, RunOf(s.end, shown.Date, shown.Time));
        EXPECT_EQ(results.OpenedDate(file).has_value(), s.stillOpened);
        // A run of zero length still counts as a result that Current returns. After a refusal the
        // test asks nothing of Current.
        if (s.end != LinkRunEnd::Refused) {
            ASSERT_NE(results.Current(s.link), nullptr);
            EXPECT_EQ(results.Current(s.link)->StudyDate, shown.Date);
        }
    }

    // A later file replaces the date; one whose link reads no number leaves none.
    results.Opened(ab, kFile);
    EXPECT_EQ(results.OpenedDate(ab), kFile);
    results.Opened(std::nullopt, kFile);
    // ab held the file's date until this call, so an unreadable link clears it and does not leave
    // the earlier one standing.
    EXPECT_EQ(results.OpenedDate(ab), std::nullopt);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
