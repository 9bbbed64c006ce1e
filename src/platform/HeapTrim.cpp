/*
 * Wraps two glibc calls; setting the threshold by hand also stops glibc from adjusting it.
 */
#include "platform/HeapTrim.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HeapTrim::KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBytes));
#endif
}

void HeapTrim::ReturnFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
