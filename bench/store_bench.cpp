#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temporary directory, removed with the object.
struct TempStore {
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "aisle-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    store = platform::KeyValueStore::Open(dir / "store.sqlite3");
  }
  ~TempStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::unique_ptr<platform::KeyValueStore> store;
};

// What the game does when a value changes every frame: write it and read it back. Includes the
// occasional flush the store does on its own.
void StoreSetGetInt(benchmark::State& state) {
  TempStore temp;
  platform::KeyValueStore& store = *temp.store;
  int value = 0;
  for (auto _ : state) {
    store.SetInt("Coins", ++value);
    benchmark::DoNotOptimize(store.GetInt("Coins"));
  }
}
BENCHMARK(StoreSetGetInt);

// An explicit flush of one changed value (a committed, synced transaction).
void StoreSetIntFlush(benchmark::State& state) {
  TempStore temp;
  platform::KeyValueStore& store = *temp.store;
  int value = 0;
  for (auto _ : state) {
    store.SetInt("PrivacyPolicy", ++value);
    benchmark::DoNotOptimize(store.Flush());
  }
}
BENCHMARK(StoreSetIntFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
