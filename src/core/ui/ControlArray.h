#pragma once
// A window's control array: the controls that share one name and differ by their slot number
// (Label48(0..19), posta(0..1), ...). A slot outside the array throws instead of reaching past it.
// Plain C++: it holds whatever the window puts in it.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace nebw {

template <class T, int N>
class ControlArray {
    static_assert(N > 0, "a control array has at least one slot");

public:
    using value_type = T;
    using iterator = typename std::array<T, N>::iterator;
    using const_iterator = typename std::array<T, N>::const_iterator;

    // The number of slots, as the containers count them (so index loops over size() still read).
    static constexpr std::size_t size() { return N; }
    static constexpr int Slots() { return N; }

    T& operator[](int slot) { return items_[Index(slot)]; }
    const T& operator[](int slot) const { return items_[Index(slot)]; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    void fill(const T& value) { items_.fill(value); }

    friend bool operator==(const ControlArray&, const ControlArray&) = default;

private:
    static std::size_t Index(int slot) {
        if (slot < 0 || slot >= N) {
            throw std::out_of_range("control slot " + std::to_string(slot) + " outside 0.." + std::to_string(N - 1));
        }
        return static_cast<std::size_t>(slot);
    }

    std::array<T, N> items_{};
};

}  // namespace nebw
