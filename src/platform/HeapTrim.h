#pragma once
#include <cstddef>

// Gives memory the game freed back to the system, so a long session in a window does not keep
// the high-water mark of every picture it ever rasterised. The C library keeps freed blocks for
// reuse: a big one freed in the middle of its heap stays counted against the process, and by
// default it raises the size from which blocks get pages of their own each time such a block is
// freed, until every texture comes from the shared heap. Elsewhere than glibc both do nothing.
class HeapTrim {
public:
    // Blocks of at least kMappedBytes (a 256 x 256 texture and up) get pages of their own, which
    // go back to the system the moment the block is freed; the size stays fixed.
    static void KeepLargeBlocksMapped();
    // Hands whole free pages inside the heap back to the system (a few milliseconds at most).
    static void ReturnFreePages();
    static constexpr size_t kMappedBytes = 256u << 10;
    // How often a window game gives free pages back.
    static constexpr unsigned kEveryMs = 10000;
};
