#pragma once
// GameData: the one place the game reads and writes its progress and settings. Every persisted
// value is read from the store on each access and written back the moment it changes.

#include <string>

namespace game {

class GameData {
 public:
  static int PP();
  static void SetPP(int value);
  static int LevelNo();
  static void SetLevelNo(int value);
  static int SubLevelNo();
  static void SetSubLevelNo(int value);
  static int VisibleLevelId();
  static void SetVisibleLevelId(int value);
  static int Coins();               // never negative: a negative stored balance reads as 0
  static void SetCoins(int value);  // a negative balance is stored as 0
  static int Vibration();
  static void SetVibration(int value);
  static int SoundVolume();
  static void SetSoundVolume(int value);
  static int CanShowDailyReward();
  static void SetCanShowDailyReward(int value);
  static std::string LevelOrder();
  static void SetLevelOrder(const std::string& value);
  static int KeyVal();  // keys collected toward the chest
  static void SetKeyVal(int value);
  static int PrivacyPolicy();  // 1 once the policy was accepted in the ads module's popup
  static void SetPrivacyPolicy(int value);
  static int Score();
  static void SetScore(int value);
  static int IsRated();
  static void SetIsRated(int value);

  // Writes the progress and settings to disk now (the moment a level is completed); false (logged by
  // the store) when the file could not be written, which the store then tries again.
  static bool Save();

  // `value + delta` held within int's range, for counts read from the store that may stand at its
  // edge: the level numbers at the int maximum stay there.
  static int SaturatingAdd(int value, long long delta);

  // Whether a remote level order is in force: "" and "null" both mean none.
  static bool HasLevelOrder();

  // In memory for the whole run of the game, kept across scene loads: the coins taken on the track
  // since the last payout, and whether the level played last was completed. They live with the
  // current world, so a new run starts from 0 and false.
  static int& Temp_Coins();
  static bool& IsLvlComplete();

  // Fills LevelOrder from the remote configuration when it is empty.
  static void CheckRemoteValues();

  // Compact text of a number for the coin counter: 999, 1K, 1.5K, 2M, 3.1B.
  static std::string Sortrn(float value);
};

}  // namespace game
