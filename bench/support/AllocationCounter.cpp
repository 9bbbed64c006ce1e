// Replaces the global operator new so that a benchmark can count the heap allocations of a frame.
#include "AllocationCounter.h"
#include <cstdlib>
#include <new>

std::atomic<long long> AllocationCounter::count{0};

void* operator new(std::size_t n) {
    AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
