// A plain record file as the content loader reads it (ReadRecordFile's reading of the text), into
// the animator controller that the animators' files hold, and that controller's own check.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_run.h"
#include "platform/content/content.h"
#include "platform/scene/animator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::AnimatorController controller;
  if (!platform::Content::ReadRecordText(fuzz::Text(data, size), "fuzz/animator.json", controller)) controller.Check();
  platform::Log::Clear();
  return 0;
}
