// Reading the gameplay scene's text, the largest content file the start-up reads, into its JSON value:
// as the content loader reads it (JsonText::Parse), and with nlohmann's parser alone beside it.
// Each iteration also frees the value it read. Counters: the heap allocations of one reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "allocation_counter.h"
#include "platform/content/json_text.h"

namespace {

std::string gamePlayText() {
  std::string error;
  std::optional<std::string> text = platform::JsonText::ReadFile(AISLE_ASSETS_DIR "/scenes/GamePlay.json", error);
  return text ? *text : "";
}

template <class Read>
void readGamePlay(benchmark::State& state, Read read) {
  const std::string text = gamePlayText();
  if (text.empty()) {
    state.SkipWithError("scenes/GamePlay.json cannot be read");
    return;
  }
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    nlohmann::json value = read(text);
    allocations += bench::AllocationCount() - before;
    if (!value.is_object()) {
      state.SkipWithError("scenes/GamePlay.json is not read as an object");
      return;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["allocs/read"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_ParseGamePlayJson(benchmark::State& state) {
  readGamePlay(state, [](const std::string& text) {
    std::string error;
    return platform::JsonText::Parse(text, error).value_or(nullptr);
  });
}
BENCHMARK(BM_ParseGamePlayJson)->Unit(benchmark::kMillisecond);

void BM_ParseGamePlayJsonWithNlohmann(benchmark::State& state) {
  readGamePlay(state, [](const std::string& text) { return nlohmann::json::parse(text); });
}
BENCHMARK(BM_ParseGamePlayJsonWithNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace
