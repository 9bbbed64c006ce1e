#pragma once
#include <atomic>
#include <cstddef>

// Counts heap allocations made by the program (the benchmark replaces the global operator new).
namespace AllocationCounter {
extern std::atomic<long long> count;
inline long long Now() { return count.load(std::memory_order_relaxed); }
}
