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

// Opening a saved store at a later launch, its checks and the reading of its values, with the few
// keys the game keeps; and closing it again, as the game does at its end.
void StoreOpenSaved(benchmark::State& state) {
  TempStore temp;
  for (const char* key : {"PrivacyPolicy", "Coins", "Level", "Sound"}) temp.store->SetInt(key, 1);
  temp.store->SetString("LastDay", "2026-12-24");
  temp.store->Flush();
  temp.store.reset();
  const fs::path file = temp.dir / "store.sqlite3";
  for (auto _ : state) {
    std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::Open(file);
    benchmark::DoNotOptimize(store->GetInt("Coins"));
  }
}
BENCHMARK(StoreOpenSaved)->Unit(benchmark::kMicrosecond);

}  // namespace
