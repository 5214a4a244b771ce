/*
 * Delivers announcements to callbacks held in a list that the bus owns and subscriptions reach
 * through weak pointers. Subscribing adds an entry under a fresh id, and ending the subscription
 * erases that entry. Announcing walks a copy of the list but checks the live one before each call.
 */
#include "project/ChangeBus.h"

#include <algorithm>
#include <utility>

namespace nebw {

ChangeBus::Subscription::Subscription(std::weak_ptr<Subscribers> subscribers, std::uint64_t id)
    : subscribers_(std::move(subscribers)), id_(id) {}

ChangeBus::Subscription::Subscription(Subscription&& other) noexcept
    : subscribers_(std::move(other.subscribers_)), id_(std::exchange(other.id_, 0)) {}

ChangeBus::Subscription& ChangeBus::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The current subscription ends first; overwriting its id would leave an entry that
        // nothing could remove.
        End();
        subscribers_ = std::move(other.subscribers_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ChangeBus::Subscription::~Subscription() { End(); }

void ChangeBus::Subscription::End() {
    // With the bus gone, or after a move or an earlier End, lock gives null and nothing is erased.
    if (const std::shared_ptr<Subscribers> list = subscribers_.lock())
        std::erase_if(*list, [this](const auto& s) { return s->id == id_; });
    subscribers_.reset();
    id_ = 0;
}

ChangeBus::ChangeBus() : subscribers_(std::make_shared<Subscribers>()) {}

ChangeBus::Subscription ChangeBus::Subscribe(const void* owner, Show show) {
    const std::uint64_t id = ++lastId_;
    subscribers_->push_back(std::make_shared<Subscriber>(Subscriber{id, owner, std::move(show)}));
    return Subscription(subscribers_, id);
}

void ChangeBus::Announce(const ViewChanges& changes) {
    // The subscribers of the moment: showing a change may build or close a window.
    const Subscribers now = *subscribers_;
    for (const std::shared_ptr<Subscriber>& s : now) {
        const bool still = std::any_of(subscribers_->begin(), subscribers_->end(),
                                       [&](const auto& live) { return live->id == s->id; });
        // The copied pointer keeps the callback alive even when the call ends its own
        // subscription.
        if (still) s->show(changes);
    }
}

bool ChangeBus::Subscribed(const void* owner) const {
    return std::any_of(subscribers_->begin(), subscribers_->end(), [&](const auto& s) { return s->owner == owner; });
}

}  // namespace nebw
