// The store file as the game finds it in the save directory: opened, every entry listed, a value
// written and flushed, then closed. Each input gets an empty directory of its own.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/fuzz_run.h"
#include "platform/store/store.h"

namespace {

std::filesystem::path SaveDirectory() {
  static const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("aisle-fuzz-store-" + std::to_string(::getpid()));
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path directory = SaveDirectory();
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  const std::filesystem::path file = platform::StoreFileIn(directory);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::Open(file);
    store->Entries();
    store->SetString("fuzz", "written");
    store->Flush();
  }
  std::filesystem::remove_all(directory);
  platform::Log::Clear();
  return 0;
}
