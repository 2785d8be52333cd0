/*
 * Checks the saved game values that `GameData` keeps in the key-value store, along with its
 * saturating addition and its short number texts. The fixture gives each test an empty in-memory
 * store, and tests write through `GameData` and read the store directly, or the other way round,
 * so that both sides of a key are covered. The remote level order test also starts and stops the
 * outside services.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game_flow/game_data.h"
#include "platform/outside/outside_services.h"
#include "platform/store/store.h"

namespace game {
namespace {

struct GameDataTest : ::testing::Test {
  std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::InMemory();
  platform::Prefs::ScopedUse use{store.get()};
};

TEST_F(GameDataTest, AFreshInstallReadsTheDefaults) {
  EXPECT_EQ(GameData::Vibration(), 1);
  EXPECT_EQ(GameData::SoundVolume(), 1);
  for (int value : {GameData::PP(), GameData::LevelNo(), GameData::SubLevelNo(), GameData::VisibleLevelId(),
                    GameData::Coins(), GameData::CanShowDailyReward(), GameData::Score(), GameData::IsRated(),
                    GameData::KeyVal(), GameData::PrivacyPolicy()}) {
    EXPECT_EQ(value, 0);
  }
  EXPECT_EQ(GameData::LevelOrder(), "");
  EXPECT_FALSE(GameData::HasLevelOrder());
}

TEST_F(GameDataTest, SettersWriteThroughAndCoinsNeverGoNegative) {
  GameData::SetLevelNo(4);
  GameData::SetCoins(120);
  EXPECT_EQ(store->GetInt("LevelNo"), 4);
  EXPECT_EQ(GameData::Coins(), 120);
  GameData::SetCoins(-20);
  // The fallback of -1 tells a stored 0 from a missing key: the setter clamps -20 before it
  // writes.
  EXPECT_EQ(store->GetInt("Coins", -1), 0);
  // The text "null" counts as having no order, just like an empty one.
  GameData::SetLevelOrder("null");
  EXPECT_FALSE(GameData::HasLevelOrder());
  GameData::SetLevelOrder("210");
  EXPECT_TRUE(GameData::HasLevelOrder());
}

TEST_F(GameDataTest, AStoredNegativeBalanceReadsAsZero) {
  for (int stored : {-1, -20, INT_MIN}) {
    SCOPED_TRACE(stored);
    // Written past `SetCoins`, so the clamp seen here is the getter's own.
    store->SetInt("Coins", stored);
    EXPECT_EQ(GameData::Coins(), 0);
  }
}

TEST(GameDataSaturatingAdd, StaysWithinIntsRange) {
  struct Case {
    int value;
    long long delta;
    int want;
  };
  // `INT_MIN` is widened before it is negated, because 2147483648 does not fit in an int. The last
  // row shows that the sum is held to int's range and not at zero: 10 - 30 gives -20.
  const Case cases[] = {
      {4, 1, 5},
      {INT_MAX, 1, INT_MAX},
      {INT_MAX - 1, 5, INT_MAX},
      {INT_MIN, -1, INT_MIN},
      {0, -static_cast<long long>(INT_MIN), INT_MAX},
      {INT_MAX, -static_cast<long long>(INT_MIN), INT_MAX},
      {10, -30, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " + " + std::to_string(c.delta));
    EXPECT_EQ(GameData::SaturatingAdd(c.value, c.delta), c.want);
  }
}

TEST_F(GameDataTest, EachIntegerIsKeptUnderItsOwnKey) {
  struct Case {
    const char* key;
    void (*set)(int);
    int (*get)();
  };
  const Case cases[] = {
      {"PP", GameData::SetPP, GameData::PP},
      {"LevelNo", GameData::SetLevelNo, GameData::LevelNo},
      {"SubLevelNo", GameData::SetSubLevelNo, GameData::SubLevelNo},
      {"VisibleLevelId", GameData::SetVisibleLevelId, GameData::VisibleLevelId},
      {"Coins", GameData::SetCoins, GameData::Coins},
      {"Vibration", GameData::SetVibration, GameData::Vibration},
      {"SoundVolume", GameData::SetSoundVolume, GameData::SoundVolume},
      {"CanShowDailyReward", GameData::SetCanShowDailyReward, GameData::CanShowDailyReward},
      {"Score", GameData::SetScore, GameData::Score},
      {"IsRated", GameData::SetIsRated, GameData::IsRated},
      {"KeyVal", GameData::SetKeyVal, GameData::KeyVal},
      {"PrivacyPolicy", GameData::SetPrivacyPolicy, GameData::PrivacyPolicy},
  };
  int value = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Values run from 11 to 22 and, with 100 added, from 111 to 122, so no two rows share one and
    // a setter or getter tied to another row's key shows up.
    c.set(++value);
    EXPECT_EQ(store->GetInt(c.key, -1), value);
    store->SetInt(c.key, value + 100);
    EXPECT_EQ(c.get(), value + 100);
  }
  EXPECT_EQ(store->Entries().size(), std::size(cases));  // nothing written elsewhere
}

TEST_F(GameDataTest, CheckRemoteValuesFillsOnlyAnEmptyOrder) {
  platform::Services::Start({});
  platform::Services::Progression().SetRemoteValue("LevelOrder", "120");
  platform::Services::Progression().SetRemoteConfigReady(true);
  // "null" stays although `HasLevelOrder` is false for it; the remote order replaces just the
  // empty text.
  GameData::SetLevelOrder("null");
  GameData::CheckRemoteValues();
  EXPECT_EQ(GameData::LevelOrder(), "null");
  GameData::SetLevelOrder("");
  GameData::CheckRemoteValues();
  EXPECT_EQ(GameData::LevelOrder(), "120");
  platform::Services::Stop();
}

TEST(GameDataSortrn, CompactNumberTexts) {
  struct Case {
    float value;
    const char* text;
  };
  // The unit is chosen before rounding: 999999 is still in thousands, and 999.999 rounds to
  // "1000K" instead of moving up to "1M". Negative values are not shortened.
  const Case cases[] = {{999, "999"},   {1000, "1K"},       {1500, "1.5K"}, {2000000, "2M"},
                        {999999, "1000K"}, {-1500, "-1500"}, {0, "0"},       {3100000000.0f, "3.1B"}};
  for (const Case& c : cases) EXPECT_EQ(GameData::Sortrn(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace game
