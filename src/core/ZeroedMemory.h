#pragma once
// Large blocks of zeroed memory straight from the system: the pages are mapped when first touched,
// by whichever thread touches them, so a block that several threads fill costs the thread that
// asks for it nothing. (Through malloc, a block may come from memory freed before, which must then
// be cleared at once by the asking thread.)

#include <cstddef>

namespace nebw {

// A zeroed block of `bytes` bytes; throws std::bad_alloc when there is no memory.
void* AllocateZeroed(std::size_t bytes);
// Gives back a block of AllocateZeroed with the size it was asked with; null does nothing.
void FreeZeroed(void* block, std::size_t bytes);

}  // namespace nebw
