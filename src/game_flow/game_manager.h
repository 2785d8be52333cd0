#pragma once
// GameManager: runs one level of the gameplay scene from the menu to its result. It chooses the
// level from the saved progress, sets up the player, the endings and the screens, starts the run on
// the first touch, and completes or fails the level when the runner, the gates or an ending say so.

#include <functional>
#include <string>
#include <vector>

#include "game_flow/level_properties.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/scene/material.h"
#include "platform/core/object.h"
#include "services/common/singleton_x.h"

namespace platform {
class Camera;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Transform;
}  // namespace platform

namespace game {

class CoinsGenerator;
class FailScreen;
class KeyBar;
class KissEnding;
class PlayerMovement;

// The scene's manager, GameManager::Instance(): the first one to wake, searched for again in the
// loaded scenes when the stored one no longer exists.
class GameManager : public SingletonX<GameManager> {
  AISLE_COMPONENT(GameManager)

 public:
  // Development builds honour CanTest (`--dev` of `aisle sim` and `aisle play` switches it on for a run).
  static inline bool DevelopmentBuild = false;

  bool CanTest = false;
  int Prograssion = 1;
  int LevelID = 1;
  platform::Ref<PlayerMovement> Player;
  std::vector<levelData> Levels;
  int LvlIndex = 0;
  platform::Ref<platform::GameObject> MainMenuScreen, GamePlayScreen, LevelCompleteScreen, IdleGameScreen;
  platform::Ref<FailScreen> LevelFailScreen;
  platform::Ref<platform::GameObject> TouchFeild;
  platform::Ref<platform::GameObject> Upgrading;
  platform::Ref<platform::GameObject> ChestBox;
  platform::Ref<platform::GameObject> Resetbtn;
  platform::Ref<platform::Text> WonText;
  platform::Ref<platform::Transform> UiStatements;
  platform::Ref<KeyBar> m_Keybar;
  platform::Ref<platform::GameObject> WeddingEnv;
  platform::Ref<platform::GameObject> FitFatRef;  // the fit/fat controller's object
  platform::Material RampMat;
  LevelProperties::LevelType _LevelType = LevelProperties::LevelType::DressUp;
  platform::Ref<platform::GameObject> Ending3;  // the verdict ending's object
  platform::Ref<KissEnding> Ending4;
  platform::Ref<platform::GameObject> Ending5;  // the best-friend ending's object
  platform::Ref<platform::Transform> FinishLine;
  platform::Ref<platform::GameObject> SelfiView;
  platform::Ref<platform::GameObject> FinishCam;
  platform::Ref<platform::Camera> MainCamera;
  platform::Ref<CoinsGenerator> CashOnCanvas;  // the coin flight of the track's coins
  platform::Ref<platform::ParticleSystem> ConfitiParticles;
  int TempTotalCash = 0;
  platform::Ref<platform::GameObject> RatePanel;
  platform::Ref<platform::Image> CamPic;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  LevelProperties* CurrentLevel() const;
  int Keys() const;
  void SetKeys(int value);

  void startGame();
  void LvlComplete();
  void ForceComplete();
  void LvlFail(const std::string& revivetxt, const std::string& title);
  void Revive();
  void RestartGame_Next();
  void RestartGame_btn();
  void NextLevel();

  // Waits t seconds of game time, then calls the callback once. Run it on a component of your own:
  //   StartSequence(GameManager::Delay([this] { ... }, 2));
  static platform::Sequence Delay(std::function<void()> Callback, float t);

  // Compact text of an integer for gate labels: 899, 0.9K, 1.5K, 2B.
  static std::string Sortrn(int value);

 private:
  void _Reset();
  void UpdateKeys();
  int subLevelCount() const;
  void reloadScene(int offset);
};

}  // namespace game
