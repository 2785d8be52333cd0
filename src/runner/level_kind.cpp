/*
 * Keeps one entry per level type in an array indexed by the type's number, and a list of the
 * missing pieces already reported. Registration fills the array, lookups read it, and
 * forgetNotBuilt empties the list so that notBuilt reports again.
 */
#include "runner/level_kind.h"

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/content/record_json.h"

namespace game {

using namespace platform;
using LevelType = LevelProperties::LevelType;

namespace {

constexpr size_t kTypes = std::size(EnumNames<LevelType>::names);

// The array is built on the first call, so entries registered by static initialisers in other
// files find it ready whatever order those run in.
std::array<const LevelKind*, kTypes>& table() {
  static std::array<const LevelKind*, kTypes> kinds{};
  return kinds;
}

// Holds the pointer and not a copy of the text, so the text must outlive the list's use of it;
// string literals do.
struct Said {
  LevelType type;
  const char* what;
};

std::vector<Said>& said() {
  static std::vector<Said> pieces;
  return pieces;
}

struct NotBuiltRecord {
  LevelType kind = LevelType::DressUp;
  bool built = false;

  void Reflect(FieldVisitor& v) {
    v("kind", kind);
    v("built", built);
  }
};

}  // namespace

const LevelKind* levelKindOf(LevelType type) {
  const auto index = static_cast<size_t>(type);
  return index < kTypes ? table()[index] : nullptr;
}

std::span<const LevelKind* const> levelKinds() { return table(); }

bool registerLevelKind(const LevelKind& kind) {
  const auto index = static_cast<size_t>(kind.type);
  if (index >= kTypes || !kind.rig) {
    Log::Error("a level kind without a type or a rig is refused");
    return false;
  }
  if (table()[index]) {
    Log::Error(std::string("a second level kind for ") + LevelTypeName(kind.type) + " is refused");
    return false;
  }
  table()[index] = &kind;
  return true;
}

void notBuilt(LevelType type, const char* what, LogLevel level) {
  for (const Said& s : said()) {
    if (s.type == type && std::strcmp(s.what, what) == 0) return;
  }
  said().push_back({type, what});
  Log::Write(level, std::string(LevelTypeName(type)) + " level: " + what);
}

void forgetNotBuilt() { said().clear(); }

// Cash going from 10 to 15 with 10 coins and 1 key weighs 5 + 0.1 + 0.5 = 5.6.
double weighCarriedCash(const PickupChange& change) {
  return (double(change.cashAfter) - double(change.cashBefore)) + 0.01 * change.coins + 0.5 * change.keys;
}

std::string notBuiltCollection(LevelType type) {
  NotBuiltRecord record{type, false};
  return RecordJson::ToJson(record);
}

}  // namespace game
