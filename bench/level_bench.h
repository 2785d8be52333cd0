#pragma once
// The benchmarks of whole levels, one per level of the game's catalogue: registered at start-up,
// once the catalogue has been read.

namespace bench {

void RegisterLevelBenchmarks();

}  // namespace bench
