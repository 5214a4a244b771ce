#pragma once
// The one road a change takes to the windows that show it. A command or a flow announces what it
// changed (ViewChanges) once; every window that shows part of the program state subscribes when
// it is built and shows its part of each announcement. The bus only passes announcements on: it
// builds no window, so a window that is not there shows the state as it finds it when it is built.
//
// A subscription is held by its subscriber and ends when that is destroyed, so a closed window is
// never called; it may outlive the bus, and then ends with nothing to leave.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nebw {

struct ViewChanges;

class ChangeBus {
public:
    using Show = std::function<void(const ViewChanges&)>;

    struct Subscriber {
        std::uint64_t id = 0;
        const void* owner = nullptr;
        Show show;
    };
    using Subscribers = std::vector<std::shared_ptr<Subscriber>>;

    // Ends its subscription when destroyed (or moved over); moves with its holder.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<Subscribers> subscribers, std::uint64_t id);
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();
        void End();

    private:
        std::weak_ptr<Subscribers> subscribers_;
        std::uint64_t id_ = 0;
    };

    ChangeBus();
    ChangeBus(const ChangeBus&) = delete;
    ChangeBus& operator=(const ChangeBus&) = delete;

    // `owner` names the subscriber (a window), for Subscribed.
    [[nodiscard]] Subscription Subscribe(const void* owner, Show show);
    // Every subscriber of the moment shows the changes, in the order they subscribed. One that
    // subscribes while an announcement runs hears the next one; one whose subscription ends while
    // it runs is not called any more.
    void Announce(const ViewChanges& changes);
    bool Subscribed(const void* owner) const;

private:
    std::shared_ptr<Subscribers> subscribers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace nebw
