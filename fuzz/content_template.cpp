// A template file as the content loader reads it, and a copy of it made in a world as
// Instantiate makes one.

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
  platform::ContentError error;
  platform::Template source = platform::Content::TemplateFromText(fuzz::Text(data, size), "fuzz/template", &error);
  if (source) platform::Content::Instantiate(run.world(), source);
  return 0;
}
