#pragma once
// Counts every call of the global operator new in the benchmark binary (the counting
// replacements live in AllocationCounter.cpp), so a benchmark can report how many heap
// allocations one iteration makes.
#include <cstdint>

namespace AllocationCounter {
std::uint64_t Count();
} // namespace AllocationCounter
