// A scripted input file as the sim and the player read it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"
#include "fuzz/fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  app::ParseInputScript(fuzz::Text(data, size), error);
  return 0;
}
