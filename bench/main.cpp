/*
 * Parses the flags, then adds the per-level benchmarks to the statically registered ones and runs
 * them.
 */
#include <benchmark/benchmark.h>

#include "level_bench.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RegisterLevelBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
