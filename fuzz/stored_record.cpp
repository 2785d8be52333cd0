// The ad settings record as the key-value store holds it, loaded as on the game's first use of it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_run.h"
#include "services/ads/ads_remote_settings.h"
#include "services/common/data_base.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshRun run;
  using Stored = game::DataBase<game::AdsRemoteSettings>;
  platform::Prefs::Current().SetString(Stored::Key(), fuzz::Text(data, size));
  Stored::Load();
  return 0;
}
