/*
 * Maps each persisted value to a key of the current preferences store, with a default for a key
 * that was never written. Setters go straight to the store, and Save flushes it on request. Two
 * values are kept out of the store, in a per-world system, and are handed out by reference so
 * callers change them in place. Setting the coins also updates the value the coin display works
 * from.
 */
#include "game_flow/game_data.h"

#include <algorithm>
#include <limits>

#include "game_flow/ui_update.h"
#include "platform/core/world.h"
#include "platform/maths/format.h"
#include "platform/outside/outside_services.h"
#include "platform/store/store.h"

namespace game {
namespace {

platform::KeyValueStore& store() { return platform::Prefs::Current(); }

int readInt(const char* key, int defaultValue) { return store().GetInt(key, defaultValue); }
void writeInt(const char* key, int value) { store().SetInt(key, value); }

// The values GameData keeps in memory, one set per world.
struct RunMemory : platform::WorldSystem {
  explicit RunMemory(platform::World&) {}
  int Temp_Coins = 0;
  bool IsLvlComplete = false;
};

// Looked up through the current world on each call, so a reference obtained from it should not be
// kept beyond that world.
RunMemory& memory() { return platform::World::Current().system<RunMemory>(); }

}  // namespace

int& GameData::Temp_Coins() { return memory().Temp_Coins; }
bool& GameData::IsLvlComplete() { return memory().IsLvlComplete; }

int GameData::PP() { return readInt("PP", 0); }
void GameData::SetPP(int value) { writeInt("PP", value); }
int GameData::LevelNo() { return readInt("LevelNo", 0); }
void GameData::SetLevelNo(int value) { writeInt("LevelNo", value); }
int GameData::SubLevelNo() { return readInt("SubLevelNo", 0); }
void GameData::SetSubLevelNo(int value) { writeInt("SubLevelNo", value); }
int GameData::VisibleLevelId() { return readInt("VisibleLevelId", 0); }
void GameData::SetVisibleLevelId(int value) { writeInt("VisibleLevelId", value); }
int GameData::Coins() { return std::max(0, readInt("Coins", 0)); }
void GameData::SetCoins(int value) {
  writeInt("Coins", value < 0 ? 0 : value);
  // Reads the balance back instead of using the argument, so the display gets the clamped amount:
  // setting -5 shows 0.
  UIUpdate::newValue() = Coins();
}
// Vibration and sound volume default to 1, unlike the other numbers, so both start switched on in
// a fresh store.
int GameData::Vibration() { return readInt("Vibration", 1); }
void GameData::SetVibration(int value) { writeInt("Vibration", value); }
int GameData::SoundVolume() { return readInt("SoundVolume", 1); }
void GameData::SetSoundVolume(int value) { writeInt("SoundVolume", value); }
int GameData::CanShowDailyReward() { return readInt("CanShowDailyReward", 0); }
void GameData::SetCanShowDailyReward(int value) { writeInt("CanShowDailyReward", value); }
std::string GameData::LevelOrder() { return store().GetString("LevelOrder", ""); }
void GameData::SetLevelOrder(const std::string& value) { store().SetString("LevelOrder", value); }
int GameData::KeyVal() { return readInt("KeyVal", 0); }
void GameData::SetKeyVal(int value) { writeInt("KeyVal", value); }
int GameData::PrivacyPolicy() { return readInt("PrivacyPolicy", 0); }
void GameData::SetPrivacyPolicy(int value) { writeInt("PrivacyPolicy", value); }
int GameData::Score() { return readInt("Score", 0); }
void GameData::SetScore(int value) { writeInt("Score", value); }
int GameData::IsRated() { return readInt("IsRated", 0); }
void GameData::SetIsRated(int value) { writeInt("IsRated", value); }

bool GameData::Save() { return store().Flush(); }

int GameData::SaturatingAdd(int value, long long delta) {
  // The sum is formed in 64 bits because it could overflow an int: 2147483647 plus 1 becomes
  // 2147483648 and is then clamped back to 2147483647.
  const long long sum = static_cast<long long>(value) + delta;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool GameData::HasLevelOrder() {
  std::string order = LevelOrder();
  return !order.empty() && order != "null";
}

void GameData::CheckRemoteValues() {
  // A stored "null" is not empty, so it also stops the lookup even though HasLevelOrder treats it
  // as no order.
  if (!LevelOrder().empty()) return;
  std::optional<std::string> remote = platform::Services::Progression().RemoteValue("LevelOrder");
  SetLevelOrder(remote.value_or(""));
}

std::string GameData::Sortrn(float value) {
  const char* suffix = nullptr;
  float quotient = value;
  // Tests the largest unit first so that one division is enough: 2500000 misses the billions,
  // divides to 2.5 and becomes "2.5M". Values below 1000, negative ones included, get no suffix.
  if (value >= 1000000000.0f) {
    quotient = value / 1000000000.0f;
    suffix = "B";
  } else if (value >= 1000000.0f) {
    quotient = value / 1000000.0f;
    suffix = "M";
  } else if (value >= 1000.0f) {
    quotient = value / 1000.0f;
    suffix = "K";
  }
  if (!suffix) return platform::Format::Number(value);
  return platform::Format::Pattern(quotient, "0.#") + suffix;
}

}  // namespace game
