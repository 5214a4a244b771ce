#pragma once
// The storage of the per-slot study grids: one layer of values per slot, allocated only when that
// slot is first written, so that a state whose transmitters never ran a study holds no grids.

#include "core/ZeroedMemory.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace nebw {

// Thrown for an index outside a grid; out of line, so that the checks add no code to the loops.
[[noreturn, gnu::noinline, gnu::cold]] inline void ThrowGridIndex(const char* grid) { throw std::out_of_range(grid); }

// Slots layers of Cells values each. A layer not yet allocated reads as T{} everywhere, which is
// what an allocated layer holds until written; writing to it allocates it (zero-filled) on the
// calling thread. Work spread over threads must Reserve the slots it touches beforehand, on the
// calling thread: allocating is not safe while other threads use the grid. The indexes are
// checked by the grid classes that use this.
//
// A layer comes zeroed from the system and is not written when allocated: its pages are first
// touched by the threads that fill the grids, which share the cost of mapping them, instead of by
// the calling thread alone before they start.
template <class T, std::size_t Slots, std::size_t Cells>
class SlotLayers {
    static_assert(std::is_arithmetic_v<T>, "layers are zero-filled numbers");

public:
    SlotLayers() = default;
    SlotLayers(const SlotLayers& other) { *this = other; }
    SlotLayers& operator=(const SlotLayers& other) {
        if (this == &other) return *this;
        for (std::size_t slot = 0; slot < Slots; ++slot) {
            if (!other.layers_[slot]) {
                layers_[slot].reset();
                continue;
            }
            Reserve(slot);
            std::copy_n(other.layers_[slot].get(), Cells, layers_[slot].get());
        }
        return *this;
    }
    SlotLayers(SlotLayers&&) noexcept = default;
    SlotLayers& operator=(SlotLayers&&) noexcept = default;

    T Read(std::size_t slot, std::size_t cell) const {
        const T* layer = layers_[slot].get();
        return layer ? layer[cell] : T{};
    }
    T& Write(std::size_t slot, std::size_t cell) {
        T* layer = layers_[slot].get();
        if (!layer) [[unlikely]]
            return FirstWrite(slot, cell);
        return layer[cell];
    }
    void Reserve(std::size_t slot) {
        if (layers_[slot]) return;
        layers_[slot].reset(static_cast<T*>(AllocateZeroed(kBytes)));
    }
    bool Allocated(std::size_t slot) const { return layers_[slot] != nullptr; }
    // The allocated layer of a slot, empty when it is not: the cells in index order.
    std::span<T> Layer(std::size_t slot) {
        T* layer = layers_[slot].get();
        return layer ? std::span<T>(layer, Cells) : std::span<T>();
    }
    std::span<const T> Layer(std::size_t slot) const {
        const T* layer = layers_[slot].get();
        return layer ? std::span<const T>(layer, Cells) : std::span<const T>();
    }
    // Every allocated layer back to T{}; the layers stay allocated.
    void Clear() {
        for (auto& layer : layers_)
            if (layer) std::fill_n(layer.get(), Cells, T{});
    }

private:
    static constexpr std::size_t kBytes = Cells * sizeof(T);
    struct Free {
        void operator()(T* p) const { FreeZeroed(p, kBytes); }
    };

    // Kept out of line so that the loops over the cells stay as tight as with one flat vector.
    [[gnu::noinline, gnu::cold]] T& FirstWrite(std::size_t slot, std::size_t cell) {
        Reserve(slot);
        return layers_[slot][cell];
    }

    std::array<std::unique_ptr<T[], Free>, Slots> layers_;
};

}  // namespace nebw
