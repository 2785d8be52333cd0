/*
 * Runs one load of the gameplay scene, from choosing the level to leaving it. Awake turns the
 * stored progress into a group index and a valid sub-level, and _Reset spawns that level and puts
 * every screen in its starting state. Update then waits for the first press to start the run,
 * which ends in completion or failure; a revive carries on in the same scene. Completing a level
 * advances the stored progress before any scene is loaded, because the next Awake reads its level
 * from there.
 */
#include "game_flow/game_manager.h"

#include <cmath>

#include "endings/kiss_ending.h"
#include "game_flow/fail_screen.h"
#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_data.h"
#include "game_flow/sound_manager.h"
#include "pickups/cash_controller.h"
#include "pickups/key_bar.h"
#include "platform/scene/camera.h"
#include "platform/maths/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/outside/outside_services.h"
#include "platform/scene/particle_system.h"
#include "platform/maths/random.h"
#include "platform/core/scene_event.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_graphics.h"
#include "platform/core/world.h"
#include "services/ads/ads_manager.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"
#include "services/analytics/analytics_manager.h"
#include "services/monitors/raminfo.h"

namespace game {

using namespace platform;

namespace {

std::string levelName(int n) { return "LVL_" + std::to_string(n); }

void sendLevelEvent(int n, const char* what) {
  AnalyticsManager::SendCustomEvent(AnalyticsType::GameData, {levelName(n), what});
}


}  // namespace

void GameManager::Reflect(FieldVisitor& v) {
  v("CanTest", CanTest);
  v("Prograssion", Prograssion);
  v("LevelID", LevelID);
  v("Player", Player);
  v("Levels", Levels);
  v("LvlIndex", LvlIndex);
  v("MainMenuScreen", MainMenuScreen);
  v("GamePlayScreen", GamePlayScreen);
  v("LevelCompleteScreen", LevelCompleteScreen);
  v("IdleGameScreen", IdleGameScreen);
  v("LevelFailScreen", LevelFailScreen);
  v("TouchFeild", TouchFeild);
  v("Upgrading", Upgrading);
  v("ChestBox", ChestBox);
  v("Resetbtn", Resetbtn);
  v("WonText", WonText);
  v("UiStatements", UiStatements);
  v("m_Keybar", m_Keybar);
  v("WeddingEnv", WeddingEnv);
  v("FitFatRef", FitFatRef);
  v("RampMat", RampMat);
  v("_LevelType", _LevelType);
  v("Ending3", Ending3);
  v("Ending4", Ending4);
  v("Ending5", Ending5);
  v("FinishLine", FinishLine);
  v("SelfiView", SelfiView);
  v("FinishCam", FinishCam);
  v("MainCamera", MainCamera);
  v("CashOnCanvas", CashOnCanvas);
  v("ConfitiParticles", ConfitiParticles);
  v("TempTotalCash", TempTotalCash);
  v("RatePanel", RatePanel);
  v("CamPic", CamPic);
}

void GameManager::Awake() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBG(SoundType::BG, 1);
  becomeInstance();
  if (DevelopmentBuild && CanTest) {
    // Both test fields count from 1 while the store counts from 0: Prograssion 3 and LevelID 2
    // select group 2, sub-level 1. This overwrites the stored progress.
    GameData::SetLevelNo(Prograssion - 1);
    GameData::SetSubLevelNo(LevelID - 1);
  }
  const int groups = static_cast<int>(Levels.size());
  if (groups == 0) {
    Log::Error("GameManager: the level catalogue is empty");
    return;
  }
  // Once the stored number runs past the catalogue, a random group is played and the stored number
  // stays as it is. With 10 groups, 9 plays the last one and 10 draws one.
  LvlIndex = GameData::LevelNo() < groups ? GameData::LevelNo() : Random::Range(0, groups);
  // Must follow the choice of LvlIndex, which subLevelCount reads. The chosen group may be shorter
  // than the stored sub-level expects: 4 in a group of three becomes 2, and an empty group gives
  // 0.
  GameData::SetSubLevelNo(std::clamp(GameData::SubLevelNo(), 0, std::max(0, subLevelCount() - 1)));
  _Reset();
  Time::setTimeScale(1);
}

void GameManager::Update() {
  // Flag limits the start to the first press after a reset; _Reset clears it again.
  if (!FixedTouchField::Flag && FixedTouchField::Pressed) {
    startGame();
    FixedTouchField::Flag = true;
  }
  // The menu counts as touchable because the press that starts the run is made there. Hiding the
  // touch field also clears its Pressed state through OnDisable.
  const bool touchable = (GamePlayScreen && GamePlayScreen->activeInHierarchy()) ||
                         (MainMenuScreen && MainMenuScreen->activeInHierarchy());
  SetShown(TouchFeild, touchable);
}

int GameManager::subLevelCount() const {
  if (LvlIndex < 0 || LvlIndex >= static_cast<int>(Levels.size())) return 0;
  return static_cast<int>(Levels[LvlIndex].Levels.size());
}

// Returns null when the group or sub-level is out of range or the slot is empty, so callers have
// to check the result.
LevelProperties* GameManager::CurrentLevel() const {
  if (LvlIndex < 0 || LvlIndex >= static_cast<int>(Levels.size())) return nullptr;
  const auto& group = Levels[LvlIndex].Levels;
  const int sub = GameData::SubLevelNo();
  if (sub < 0 || sub >= static_cast<int>(group.size())) return nullptr;
  return group[sub].get();
}

int GameManager::Keys() const { return GameData::KeyVal(); }

void GameManager::SetKeys(int value) {
  GameData::SetKeyVal(value);
  UpdateKeys();
}

void GameManager::UpdateKeys() {
  if (m_Keybar) m_Keybar->Show(Keys());
}

void GameManager::_Reset() {
  // Every level is switched off before the current one spawns, so none from the catalogue stays
  // visible beside it.
  for (auto& group : Levels) {
    for (auto& level : group.Levels) {
      if (level) level->gameObject()->SetActive(false);
    }
  }
  if (Player) Player->Reset();
  LevelProperties* level = CurrentLevel();
  if (level) level->Spawn();
  SetShown(WeddingEnv, level && level->WeddingEnv && Raminfo::Ram() >= 3.0f);
  if (Player && Player->_CashController) Player->_CashController->Reset(level ? level->InitCash : 0);
  // Each level kind may hide screens of its own; empty entries and kinds without that hook are
  // skipped.
  for (const LevelKind* kind : levelKinds()) {
    if (kind && kind->hideScreens) kind->hideScreens(*this);
  }
  FixedTouchField::Flag = false;

  SetShown(MainMenuScreen, true);
  SetShown(GamePlayScreen, false);
  SetShown(LevelCompleteScreen, false);
  if (LevelFailScreen) LevelFailScreen->gameObject()->SetActive(false);
  SetShown(Upgrading, true);
  SetShown(FinishCam, false);
  SetShown(IdleGameScreen, false);

  // Without a level the ending falls back to StairsEnding, which leaves all three ending objects
  // below hidden.
  const auto ending = level ? level->Ending : LevelProperties::endingStyle::StairsEnding;
  SetShown(Ending3, ending == LevelProperties::endingStyle::simple);
  if (Ending4) Ending4->gameObject()->SetActive(ending == LevelProperties::endingStyle::KissOnly);
  SetShown(Ending5, ending == LevelProperties::endingStyle::BestieEnding);
  // TODO: VariableEnding::Reset() and BestieEnding::Reset() on their endings.
  if (Ending4) Ending4->Reset();

  // This flag survives scene loads, so it has to be cleared for the new level.
  GameData::IsLvlComplete() = false;
  if (WonText && WonText->transform()->parent()) WonText->transform()->parent()->gameObject()->SetActive(false);
  if (level) RampMat.setMainTexture(level->RoadTexture);
  SetShown(SelfiView, false);
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void GameManager::startGame() {
  if (Player) Player->OnStartMove();
  SetShown(MainMenuScreen, false);
  SetShown(GamePlayScreen, true);
  SetShown(Upgrading, false);
  // The stored number counts from 0 and event names from 1, so a stored 4 is reported as "LVL_5".
  const int n = GameData::SaturatingAdd(GameData::VisibleLevelId(), 1);
  sendLevelEvent(n, "Start");
  Services::Progression().ProgressionEvent(ProgressionStatus::Start, levelName(n));
  // Nothing to reclaim: the game frees what it no longer references at once.
}

void GameManager::LvlComplete() {
  SetShown(GamePlayScreen, false);
  SetShown(LevelCompleteScreen, true);
  SetShown(IdleGameScreen, false);
  GameData::SetLevelNo(GameData::SaturatingAdd(GameData::LevelNo(), 1));
  GameData::SetVisibleLevelId(GameData::SaturatingAdd(GameData::VisibleLevelId(), 1));
  GameData::IsLvlComplete() = true;
  GameData::Save();
  // Read after the increment, so no 1 is added here: a level started as "LVL_5" with 4 stored now
  // finds 5 and completes under the same name.
  const int n = GameData::VisibleLevelId();
  sendLevelEvent(n, "Complete");
  Services::Progression().ProgressionEvent(ProgressionStatus::Complete, levelName(n));
}

void GameManager::ForceComplete() {
  // The coins are noted before the take-back below, and a run without any gets a random amount
  // instead.
  TempTotalCash = GameData::Temp_Coins();
  if (TempTotalCash <= 0) TempTotalCash = Random::Range(300, 500);
  // Under a remote level order the coins taken on the track are paid back out as a negative
  // amount. The value is widened before the minus sign because the smallest int has no positive
  // counterpart.
  if (GameData::HasLevelOrder()) Payouts::Pay("LevelOrderTakeBack", -static_cast<long long>(GameData::Temp_Coins()));
  GameData::SetCanShowDailyReward(1);
  // Moves through the group being played first: with three sub-levels, 0 leads to 1 and 1 to 2,
  // while 2 leads to sub-level 0 of the next group.
  if (GameData::SubLevelNo() < subLevelCount() - 1) {
    GameData::SetSubLevelNo(GameData::SubLevelNo() + 1);
  } else {
    GameData::SetLevelNo(GameData::SaturatingAdd(GameData::LevelNo(), 1));
    GameData::SetSubLevelNo(0);
  }
  GameData::SetVisibleLevelId(GameData::SaturatingAdd(GameData::VisibleLevelId(), 1));
  GameData::Save();
  const int n = GameData::VisibleLevelId();
  sendLevelEvent(n, "Complete");
  Services::Progression().ProgressionEvent(ProgressionStatus::Complete, levelName(n));
  // Three or more keys open the chest first, and the scene change then waits for that screen to
  // close.
  if (Keys() > 2) {
    SetShown(ChestBox, true);  // the chest screen's close goes on through RestartGame_Next
  } else {
    RestartGame_Next();
  }
}

// Picks where to go after a completed level, the first match winning: the complete screen under a
// remote level order, the gameplay scene again after the very first level, and otherwise the level
// map. Progress must already be advanced, since the test for the first level expects a visible
// number of 1.
void GameManager::RestartGame_Next() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial({"Level Complete"});
  if (GameData::HasLevelOrder()) {
    SetShown(LevelCompleteScreen, true);
    return;
  }
  if (GameData::VisibleLevelId() == 1) {
    reloadScene(0);
    return;
  }
  SceneManager& scenes = SceneManager::Instance();
  const auto& build = scenes.buildList();
  // The level map is the scene directly before this one in the build list, the same scene that an
  // offset of -1 loads below.
  const int map = scenes.activeIndex() - 1;
  if (map >= 0 && map < static_cast<int>(build.size()) &&
      !Content::AssetFileExists("scenes/" + build[static_cast<size_t>(map)] + ".json")) {
    // Without the level map the player goes straight on to the next level.
    Log::Warning("GameManager: the level map is not built yet: the gameplay scene reloads instead");
    reloadScene(0);
    return;
  }
  reloadScene(-1);
}

void GameManager::LvlFail(const std::string& revivetxt, const std::string& title) {
  SetShown(GamePlayScreen, false);
  if (LevelFailScreen) {
    // Activating the screen runs its OnEnable, which starts the countdown bar.
    LevelFailScreen->gameObject()->SetActive(true);
    LevelFailScreen->setBtnTxt(revivetxt, title);
  }
  const int n = GameData::SaturatingAdd(GameData::VisibleLevelId(), 1);
  sendLevelEvent(n, "Fail");
  Services::Progression().ProgressionEvent(ProgressionStatus::Fail, levelName(n));
}

// Continues the run without loading a scene. The touch field's Flag is left alone, so Update does
// not start the level a second time.
void GameManager::Revive() {
  SetShown(GamePlayScreen, true);
  SetShown(LevelCompleteScreen, false);
  if (LevelFailScreen) LevelFailScreen->gameObject()->SetActive(false);
  if (Player) Player->ResetAgain();
  sendLevelEvent(GameData::SaturatingAdd(GameData::VisibleLevelId(), 1), "Revived");
}

void GameManager::RestartGame_btn() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial({"InGame_ReplayBtn"});
  sendLevelEvent(GameData::SaturatingAdd(GameData::VisibleLevelId(), 1), "Replay");
  reloadScene(0);
}

void GameManager::NextLevel() {
  // Progress is not changed here. After "LVL_5" is completed the store holds 5, so this reports
  // "LVL_6", and the reload lets Awake pick that level up.
  sendLevelEvent(GameData::SaturatingAdd(GameData::VisibleLevelId(), 1), "Next");
  reloadScene(0);
}

void GameManager::reloadScene(int offset) {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadScene(scenes.activeIndex() + offset);
}

// The callback is taken by value so that the sequence owns it during the wait; an empty one is
// skipped.
Sequence GameManager::Delay(std::function<void()> Callback, float t) {
  co_await WaitForSeconds(t);
  if (Callback) Callback();
}

std::string GameManager::Sortrn(int value) {
  static const std::vector<std::string> suffixes = [] {
    // The table holds 57 entries: the five here, then "aa" to "az" and "ba" to "bz".
    std::vector<std::string> table = {"", "K", "M", "B", "T"};
    for (char first : {'a', 'b'}) {
      for (char second = 'a'; second <= 'z'; ++second) table.push_back(std::string{first, second});
    }
    return table;
  }();
  float x = static_cast<float>(value);
  size_t i = 0;
  if (value >= 900) {
    do {
      ++i;
      // Each pass divides by 1000 and cuts to one decimal without rounding: 12345 gives 123, then
      // 12.3 and "12.3K". The limit is 900, so 900 already reads "0.9K", and 1234567 takes two
      // passes, 1234.5 and then 1.2, to give "1.2M".
      x = std::floor(x / 100) / 10;
    } while (i < suffixes.size() && x >= 900);
  }
  // Whole results drop the decimal, so 2000 becomes "2K" and not "2.0K".
  std::string text = (x != std::floor(x)) ? Format::Fixed(x, 1) : Format::Number(x);
  return text + suffixes[std::min(i, suffixes.size() - 1)];
}

AISLE_REGISTER_COMPONENT(GameManager)
AISLE_SCENE_METHOD(GameManager, NextLevel)
AISLE_SCENE_METHOD(GameManager, RestartGame_btn)

}  // namespace game
