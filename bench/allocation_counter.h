#pragma once
// Counts the program's heap allocations, so a benchmark can report how many one iteration makes.
// The benchmark program's global new and delete are replaced (in allocation_counter.cpp, for every
// benchmark at once) by a counting malloc and a free.

#include <cstdint>

namespace bench {

// Allocations made by the whole program so far.
uint64_t AllocationCount();

}  // namespace bench
