#pragma once
// Counts every allocation made through the global operator new in the benchmark program,
// per thread, so a benchmark can report how many its steady loop makes.
#include <cstdint>

namespace AllocationCounter {
// Allocations made so far by the calling thread.
std::uint64_t Count();
} // namespace AllocationCounter
