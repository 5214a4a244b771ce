#pragma once
// A scope guard: runs its action when it goes out of scope, however the scope ends.

#include <utility>

namespace nebw {

template <class F>
class OnExit {
public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    ~OnExit() { f_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F f_;
};

}  // namespace nebw
