/*
 * Checks the change bus through subscribers that write to a shared log or bump counters, so that
 * who was called, and in which order, can be compared. A Viewer subscribes as it is built and
 * leaves when its subscription is destroyed, so scope, reset and move decide who hears an
 * announcement. Later cases alter the subscribers from inside a callback, and the last one
 * destroys the bus before its subscriber.
 */
#include "project/ChangeBus.h"

#include "project/ProjectFlows.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nebw {
namespace {

// A window as the bus sees it: it holds its subscription and notes what it was shown.
struct Viewer {
    std::string name;
    std::vector<std::string>* heard;
    // Declared last, so destroyed first: the callback is gone before the name it reads.
    ChangeBus::Subscription subscription;

    Viewer(ChangeBus& bus, std::string n, std::vector<std::string>& log) : name(std::move(n)), heard(&log) {
        // The callback captures this, so a Viewer must stay at the address where it was built.
        subscription = bus.Subscribe(this, [this](const ViewChanges& c) {
            heard->push_back(name + (c.Has(ViewChange::Toolbar) ? ":toolbar" : ":other"));
        });
    }
};

TEST(ChangeBusTest, EverySubscriberShowsEachAnnouncementInTheOrderTheySubscribed) {
    ChangeBus bus;
    std::vector<std::string> heard;
    Viewer main(bus, "main", heard);
    Viewer dialog(bus, "dialog", heard);
    bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar));
    bus.Announce(ViewChanges{}.Add(ViewChange::Notes));
    EXPECT_EQ(heard, (std::vector<std::string>{"main:toolbar", "dialog:toolbar", "main:other", "dialog:other"}));
    EXPECT_TRUE(bus.Subscribed(&main));
    EXPECT_TRUE(bus.Subscribed(&dialog));
}

TEST(ChangeBusTest, AnAnnouncementWithoutSubscribersShowsNothingAndBuildsNothing) {
    ChangeBus bus;
    bus.Announce(ViewChanges{}.Add(ViewChange::MapCleared));
    EXPECT_FALSE(bus.Subscribed(nullptr));
}

TEST(ChangeBusTest, ASubscriptionEndsWithItsHolder) {
    ChangeBus bus;
    std::vector<std::string> heard;
    Viewer main(bus, "main", heard);
    const Viewer* closedAt = nullptr;
    {
        Viewer closed(bus, "closed", heard);
        closedAt = &closed;
    }
    // The pointer dangles by now and serves only as a key to look up.
    EXPECT_FALSE(bus.Subscribed(closedAt));
    bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar));
    EXPECT_EQ(heard, std::vector<std::string>{"main:toolbar"});
}

TEST(ChangeBusTest, AMovedSubscriptionStaysOneAndAnOverwrittenOneEnds) {
    ChangeBus bus;
    int first = 0;
    int second = 0;
    ChangeBus::Subscription a = bus.Subscribe(&first, [&](const ViewChanges&) { ++first; });
    ChangeBus::Subscription b = std::move(a);
    bus.Announce(ViewChanges{});
    EXPECT_EQ(first, 1);
    // The new subscription is made before the assignment ends the one b held, so first stays at 1
    // while second reaches 1.
    b = bus.Subscribe(&second, [&](const ViewChanges&) { ++second; });
    bus.Announce(ViewChanges{});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(bus.Subscribed(&first));
    b.End();
    bus.Announce(ViewChanges{});
    EXPECT_EQ(second, 1);
}

TEST(ChangeBusTest, AViewerClosedByAnEarlierOneDuringAnAnnouncementIsNotCalled) {
    ChangeBus bus;
    std::vector<std::string> heard;
    std::optional<Viewer> later;
    // Subscribed before the viewer, so it runs first and destroys that viewer while the
    // announcement is still going round.
    ChangeBus::Subscription closer = bus.Subscribe(nullptr, [&](const ViewChanges&) { later.reset(); });
    later.emplace(bus, "later", heard);
    bus.Announce(ViewChanges{});
    EXPECT_TRUE(heard.empty());
}

TEST(ChangeBusTest, AViewerBuiltDuringAnAnnouncementHearsTheNextOne) {
    ChangeBus bus;
    std::vector<std::string> heard;
    std::optional<Viewer> built;
    ChangeBus::Subscription builder = bus.Subscribe(nullptr, [&](const ViewChanges&) {
        // Without the guard the second announcement would replace the viewer with a newcomer,
        // which would again hear nothing.
        if (!built) built.emplace(bus, "built", heard);
    });
    bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar));
    EXPECT_TRUE(heard.empty());
    bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar));
    EXPECT_EQ(heard, std::vector<std::string>{"built:toolbar"});
}

TEST(ChangeBusTest, ASubscriptionMayOutliveItsBus) {
    std::vector<std::string> heard;
    auto bus = std::make_unique<ChangeBus>();
    auto viewer = std::make_unique<Viewer>(*bus, "main", heard);
    // The viewer still holds its subscription here, so ending it afterwards must not reach into
    // the destroyed bus.
    bus.reset();
    viewer.reset();  // ends with nothing to leave
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace nebw
