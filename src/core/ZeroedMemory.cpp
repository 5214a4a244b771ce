/*
 * Takes zeroed blocks from mmap on Unix and calloc elsewhere, so a block must go back through
 * FreeZeroed, not free or delete.
 */
#include "core/ZeroedMemory.h"

#include <cstdlib>
#include <new>

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace nebw {

void* AllocateZeroed(std::size_t bytes) {
#if defined(__unix__)
    // mmap refuses length 0, so an empty request maps one byte; FreeZeroed makes the same
    // substitution.
    void* block = mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
#else
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (!block) throw std::bad_alloc();
    return block;
#endif
}

void FreeZeroed(void* block, std::size_t bytes) {
    if (!block) return;
#if defined(__unix__)
    munmap(block, bytes ? bytes : 1);
#else
    (void)bytes;
    std::free(block);
#endif
}

}  // namespace nebw
