// A plain record as JSON text, as the key-value store and remote configuration hold records, into
// a record with a field of every kind a plain record has. What is read must write back as text
// that reads again into the same record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_run.h"
#include "platform/content/record_json.h"
#include "platform/maths/color.h"
#include "platform/maths/enum_names.h"

namespace fuzz {
enum class Pace { Slow, Steady, Fast };
}  // namespace fuzz

AISLE_ENUM_NAMES(fuzz::Pace, "Slow", "Steady", "Fast")

namespace fuzz {
namespace {

struct Prize {
  std::string name;
  int coins = 0;
  void Reflect(platform::FieldVisitor& v) {
    v("name", name);
    v("coins", coins);
  }
};

struct Everything {
  bool enabled = true;
  int count = 3;
  float speed = 0.1f;
  std::string title = "plain";
  Pace pace = Pace::Steady;
  platform::Vec3 offset{1, 2, 3};
  platform::Quat turn{1, 0, 0, 0};
  platform::Color tint{1, 0.5f, 0, 1};
  Prize first{"cake", 10};
  std::vector<Prize> prizes{{"ring", 5}};
  std::vector<int> days{1, 2};
  std::vector<std::string> names{"bride"};
  void Reflect(platform::FieldVisitor& v) {
    v("enabled", enabled);
    v("count", count);
    v("speed", speed);
    v("title", title);
    v("pace", pace);
    v("offset", offset);
    v("turn", turn);
    v("tint", tint);
    v("first", first);
    v("prizes", prizes);
    v("days", days);
    v("names", names);
  }
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Everything record;
  if (platform::RecordJson::FromJson(fuzz::Text(data, size), record)) return 0;
  const std::string written = platform::RecordJson::ToJson(record);
  fuzz::Everything again;
  if (std::optional<std::string> error = platform::RecordJson::FromJson(written, again)) {
    fuzz::Fail("a written record does not read back: " + *error + "\n" + written);
  }
  if (platform::RecordJson::ToJson(again) != written) {
    fuzz::Fail("a record read back writes differently:\n" + written + "\n" + platform::RecordJson::ToJson(again));
  }
  return 0;
}
