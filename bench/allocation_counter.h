#pragma once
// Counts the program's heap allocations, so a benchmark can report how many one iteration makes.
// The global operator new of the benchmark program is replaced by one that counts and forwards.

#include <cstdint>

namespace bench {

// Allocations made by the whole program so far.
uint64_t AllocationCount();

}  // namespace bench
