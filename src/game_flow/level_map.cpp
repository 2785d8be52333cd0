/*
 * Draws the player's progress on the map and leads into the next scene. Start arranges the chunks
 * from the saved level and sub-level, which also picks the target chunk and gives its path to the
 * walker. Set then queues the camera and, later, the walk together with the target chunk's pop-up.
 * Arranging has to come before Set, because the delayed steps use the chunk and path chosen there.
 */
#include "game_flow/level_map.h"

#include <algorithm>

#include "game_flow/daily_rewards_interface.h"
#include "game_flow/game_data.h"
#include "game_flow/sound_manager.h"
#include "platform/content/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/maths/random.h"
#include "platform/scene/animator.h"
#include "platform/scene/tween.h"
#include "platform/scene/waypoint_path.h"
#include "runner/follow_cam.h"

namespace game {

using namespace platform;

void LevelChunk::Reflect(FieldVisitor& v) {
  v("paths", paths);
  v("Plate", Plate);
  v("Obj", Obj);
}

void LevelChunk::Active() {
  if (Plate) Plate->SetActive(true);
  if (Obj) Obj->SetActive(true);
}

void LevelChunk::Reset() {
  if (Plate) Plate->SetActive(false);
  if (Obj) Obj->SetActive(false);
}

void LevelChunk::fix() {
  const int count = transform()->childCount();
  if (count > 0) Obj = transform()->GetChild(count - 1)->gameObject();
}

void LvlsManager::Reflect(FieldVisitor& v) {
  v("PathColor", PathColor);
  v("chunks", chunks);
}

void RotationLock::Reflect(FieldVisitor& v) {
  v("X", X);
  v("Y", Y);
  v("Z", Z);
}

void MoveOnPath::Reflect(FieldVisitor& v) {
  v("anim", anim);
  v("path", path);
  v("ForwordSpeed", ForwordSpeed);
  v("Cam", Cam);
  v("lockRotation", lockRotation);
}

void MoveOnPath::LateUpdate() {
  // She turns only about the vertical axis, never tilting or rolling.
  const Vec3 euler = transform()->eulerAngles();
  transform()->setEulerAngles({0, euler.y, 0});
}

void MoveOnPath::Setup() {
  if (path) {
    const std::vector<Vec3> points = path->WorldPoints();
    if (!points.empty()) transform()->setPosition(points.front());
  }
  if (Cam) Cam->QuickFollow();
}

void MoveOnPath::Move() {
  StopSequence(routine);
  routine = StartSequence(walk());
}

Sequence MoveOnPath::walk() {
  co_await WaitForSeconds{0.2f};
  if (anim) anim->SetTrigger("Running");
  if (path) {
    AxisLock locked = AxisLock::None;
    if (lockRotation.X) locked = locked | AxisLock::X;
    if (lockRotation.Y) locked = locked | AxisLock::Y;
    if (lockRotation.Z) locked = locked | AxisLock::Z;
    // The tween runs by itself; the wait below uses the same kWalkSeconds to stay in step with it,
    // and still passes when there is no path.
    Tween::Path(transform(), path->WorldPoints(), kWalkSeconds).SetEase(Ease::Linear).SetLookAhead(0.2f, locked);
  }
  co_await WaitForSeconds{kWalkSeconds};
  SceneManager& scenes = SceneManager::Instance();
  std::shared_ptr<SceneLoad> load = scenes.LoadSceneAsync(scenes.activeIndex() + 1);
  // The loaded scene is held back for one real second so that the idle pose shows first; that wait
  // does not depend on the time scale.
  if (load) load->allowSceneActivation = false;
  if (anim) anim->SetTrigger("Idle");
  co_await WaitForSecondsRealtime{1};
  if (load) load->allowSceneActivation = true;
}

void LevelSelectionController::Reflect(FieldVisitor& v) {
  v("lvls", lvls);
  v("player", player);
  v("MatA", MatA);
  v("MatB", MatB);
  v("Camera", Camera);
  v("tempCycleIndex", tempCycleIndex);
  v("oneTime", oneTime);
  v("_chunk", _chunk);
}

void LevelSelectionController::Start() {
  // The delays before the walk count game time, so a time scale left at 0 would keep her from ever
  // starting.
  Time::setTimeScale(1);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBG(SoundType::BG, 1);
  if (Camera) Camera->SetActive(false);
  arrange();
  // The map's daily window lets the walk start when it closes; without one the walk starts at once.
  if (!FindObjectOfType<DailyRewardsInterface>()) Set();
}

void LevelSelectionController::arrange() {
  const int count = static_cast<int>(lvls.size());
  if (count == 0) return;
  // With 5 groups, a level number of 5 or more is replaced by a random pick, which is stored so
  // that later readers see the same level.
  if (GameData::LevelNo() >= count) GameData::SetLevelNo(Random::Range(0, count));
  tempCycleIndex = std::clamp(GameData::LevelNo(), 0, count - 1);
  const int chunkCount = static_cast<int>(lvls[static_cast<size_t>(tempCycleIndex)].chunks.size());
  // With 3 chunks a stored 7 becomes 2. The max keeps the upper bound at 0 for an empty group,
  // since clamp needs its bounds in order.
  GameData::SetSubLevelNo(std::clamp(GameData::SubLevelNo(), 0, std::max(0, chunkCount - 1)));
  const int sub = GameData::SubLevelNo();
  for (int i = 0; i < count; ++i) {
    const auto& chunks = lvls[static_cast<size_t>(i)].chunks;
    for (int c = 0; c < static_cast<int>(chunks.size()); ++c) {
      LevelChunk* chunk = chunks[static_cast<size_t>(c)].get();
      if (!chunk) continue;
      // At group 2, sub-level 1, groups 0 and 1 show fully and group 2 shows only chunk 0; chunk 1
      // is the target and stays hidden until the walk.
      const bool done = i < tempCycleIndex || (i == tempCycleIndex && c < sub);
      if (done) chunk->Active();
      else chunk->Reset();
      if (i == tempCycleIndex && c == sub) _chunk = chunk;
    }
  }
  if (player && _chunk) {
    player->path = _chunk->paths;
    player->Setup();
  }
}

void LevelSelectionController::Set() {
  if (!oneTime) return;
  oneTime = false;
  StartSequence(Delay(
      [this] {
        if (Camera) Camera->SetActive(true);
      },
      0.5f));
  // Both delays count from this call, so the walk is started 2 seconds after the camera shows.
  StartSequence(Delay(
      [this] {
        if (player) player->Move();
        Movingto_chunk();
      },
      2.5f));
}

void LevelSelectionController::Movingto_chunk() {
  if (!_chunk) return;
  _chunk->Active();
  // Scaling starts from 0; the decoration begins half a second before the plate.
  if (_chunk->Plate) Tween::Scale(_chunk->Plate->transform(), 0.0f, 1).From().SetDelay(1).SetEase(Ease::OutBounce);
  if (_chunk->Obj) Tween::Scale(_chunk->Obj->transform(), 0.0f, 1).From().SetDelay(0.5f).SetEase(Ease::OutBack);
}

Sequence LevelSelectionController::Delay(std::function<void()> Callback, float t) {
  co_await WaitForSeconds(t);
  if (Callback) Callback();
}

AISLE_REGISTER_COMPONENT(LevelChunk)
AISLE_REGISTER_COMPONENT(MoveOnPath)
AISLE_REGISTER_COMPONENT(LevelSelectionController)

}  // namespace game
