#pragma once
// The storage of the per-slot study grids: one layer of values per slot, allocated only when that
// slot is first written, so that a state whose transmitters never ran a study holds no grids.

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace nebw {

// Thrown for an index outside a grid; out of line, so that the checks add no code to the loops.
[[noreturn, gnu::noinline, gnu::cold]] inline void ThrowGridIndex(const char* grid) { throw std::out_of_range(grid); }

// Slots layers of Cells values each. A layer not yet allocated reads as T{} everywhere, which is
// what an allocated layer holds until written; writing to it allocates it (zero-filled) on the
// calling thread. Work spread over threads must Reserve the slots it touches beforehand, on the
// calling thread: allocating is not safe while other threads use the grid. The indexes are
// checked by the grid classes that use this.
template <class T, std::size_t Slots, std::size_t Cells>
class SlotLayers {
public:
    T Read(std::size_t slot, std::size_t cell) const {
        const std::vector<T>& layer = layers_[slot];
        return layer.empty() ? T{} : layer[cell];
    }
    T& Write(std::size_t slot, std::size_t cell) {
        std::vector<T>& layer = layers_[slot];
        if (layer.empty()) [[unlikely]]
            return FirstWrite(slot, cell);
        return layer[cell];
    }
    void Reserve(std::size_t slot) {
        std::vector<T>& layer = layers_[slot];
        if (layer.empty()) layer.assign(Cells, T{});
    }
    bool Allocated(std::size_t slot) const { return !layers_[slot].empty(); }
    // The allocated layer of a slot, empty when it is not: the cells in index order.
    std::vector<T>& Layer(std::size_t slot) { return layers_[slot]; }
    // Every allocated layer back to T{}; the layers stay allocated.
    void Clear() {
        for (std::vector<T>& layer : layers_)
            std::fill(layer.begin(), layer.end(), T{});
    }

private:
    // Kept out of line so that the loops over the cells stay as tight as with one flat vector.
    [[gnu::noinline, gnu::cold]] T& FirstWrite(std::size_t slot, std::size_t cell) {
        Reserve(slot);
        return layers_[slot][cell];
    }

    std::array<std::vector<T>, Slots> layers_;
};

}  // namespace nebw
