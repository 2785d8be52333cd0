// Reading the gameplay scene's text, the largest content file the start-up reads: into the content
// loader's document (ContentDocument::Parse, given its own copy of the text as the loader gives it
// the file's), and into a JSON value as the other readers of JSON text read (JsonText::Parse:
// nlohmann's parser after the nesting check). Each iteration also frees what it read. Counters: the
// heap allocations of one reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "allocation_counter.h"
#include "platform/content/content_document.h"
#include "platform/content/json_text.h"

namespace {

std::string gamePlayText() {
  std::string error;
  std::optional<std::string> text = platform::JsonText::ReadFile(AISLE_ASSETS_DIR "/scenes/GamePlay.json", error);
  return text ? *text : "";
}

bool isObject(const nlohmann::json& value) { return value.is_object(); }
bool isObject(const std::shared_ptr<const platform::ContentDocument>& document) {
  return document && document->root().is_object();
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
    auto value = read(text);
    allocations += bench::AllocationCount() - before;
    if (!isObject(value)) {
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

void BM_ReadGamePlayDocument(benchmark::State& state) {
  readGamePlay(state, [](const std::string& text) {
    std::string error;
    return platform::ContentDocument::Parse(text, error);
  });
}
BENCHMARK(BM_ReadGamePlayDocument)->Unit(benchmark::kMillisecond);

}  // namespace
