// A scene file as the content loader reads it: every object, template instance and field, woken
// as a loaded scene is.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_run.h"
#include "platform/content/content.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshRun run;
  platform::Content::LoadSceneText(run.world(), fuzz::Text(data, size), "fuzz/scene.json");
  return 0;
}
