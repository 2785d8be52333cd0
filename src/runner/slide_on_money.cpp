/*
 * Plays the money finish with a coroutine and a per-frame Update working side by side. The
 * coroutine slide climbs the pile, counts the cash down, picks an ending and completes the level.
 * Once it sets canWork, Update lowers the pile's collider, eases the player onto whatever lies
 * below and records that collider's name. The two share CC, offset, multiplyer and
 * lastHitcollider, and the name recorded last decides the ending.
 */
#include "runner/slide_on_money.h"

#include <algorithm>
#include <cmath>

#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "game_flow/vibration.h"
#include "pickups/cash_controller.h"
#include "platform/scene/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/camera_rig.h"
#include "platform/core/game_object.h"
#include "platform/maths/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {

using namespace platform;

void SlideOnMoney::Reflect(FieldVisitor& v) {
  v("Cash_BC", Cash_BC);
  v("canWork", canWork);
  v("layer", layer);
  v("Boy", Boy);
  v("door", door);
  v("KissPos", KissPos);
  v("RotaitonCam", RotaitonCam);
  v("lastHitcollider", lastHitcollider);
  v("multiplyer", multiplyer);
  v("tempCash", tempCash);
  v("CC", CC);
  v("offset", offset);
}

void SlideOnMoney::Start() {
  if (RotaitonCam) RotaitonCam->SetActive(false);
}

// The same duration the spending loop in slide works out: 1000 cash gives 200 / 100 = 2 s, while
// 100 cash gives 20, raised to 30, so 0.3 s.
float SlideOnMoney::SpendingTime(int cash) { return static_cast<float>(std::max(cash / 5, 30)) / 100.0f; }

void SlideOnMoney::StartSliding() { StartSequence(slide()); }

Sequence SlideOnMoney::slide() {
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  if (!player || !player->_CashController) co_return;
  // Held as a Ref because the player may be destroyed while the coroutine waits; it is tested
  // again after the waits before it is used.
  Ref<PlayerMovement> she = player;
  Ref<GameObject> finishCamera = player->PlayerRef ? player->PlayerRef->FinishCamera : Ref<GameObject>();

  // Set-up: the pile is hers to stand on.
  multiplyer = 10;
  CC = player->_CashController;
  // Taken before the clamp and the countdown below, both of which change CC->totalCash.
  manager->TempTotalCash = CC->totalCash;
  // Detached so that lifting the player does not lift the pile too; it is attached to her again
  // after the climb.
  CC->transform()->SetParent(nullptr);
  CC->speed = 100;
  Cash_BC = CC->GetComponent<BoxCollider>();
  CC->totalCash = std::clamp(CC->totalCash, 0, CC->MaxCashLimit * CC->Ratio);
  if (finishCamera) finishCamera->SetActive(true);

  // The climb to the top of the pile.
  const int perLayer = CC->rows * CC->col;
  // Integer division counts full layers: 20 objects at 2 rows by 3 columns make 3 layers, and the
  // loose 2 add no height. The zero test avoids dividing by an empty layer.
  const float h = CC->HeightPerCash * static_cast<float>(perLayer == 0 ? 0 : CC->TotalCashObjOnHand / perLayer);
  const Vec3 stack = CC->transform()->position();
  const Vec3 goal(stack.x, h, stack.z);
  // Gives Update the top of the pile as the height to start easing from.
  offset = h;
  const Vec3 start = player->transform()->position();
  const Quat startRotation = player->transform()->rotation();
  player->TempStop = true;
  float t = 0;
  do {
    // The climb takes half a second. The last step can carry t past 1, so the position is clamped
    // to land on the goal.
    t += 2 * Time::deltaTime();
    if (!she) co_return;
    she->transform()->setPosition(math::Lerp(start, goal, math::Clamp01(t)));
    she->transform()->setRotation(math::Slerp(startRotation, math::Euler(0, 0, 1), t));
    co_await NextFrame();
  } while (t < 1);
  if (!she || !CC) co_return;

  // She runs on along the steps while the pile is spent from the bottom.
  CC->transform()->SetParent(she->transform());
  // Set after the climb, since Update writes the player's height as well and would pull against
  // the loop above.
  canWork = true;
  she->TempStop = false;
  if (she->anim) she->anim->SetTrigger("Slide");
  tempCash = CC->totalCash;
  CC->RemoveFromBottom = true;
  if (door) door->Play("open");

  t = 0;
  // Time in hundredths of a second. For 1000 cash it is 200, so a frame of 0.02 s adds 0.01 to t
  // and the loop lasts 2 s.
  const float spending = static_cast<float>(std::max(tempCash / 5, 30));
  while (t < 1 && CC && CC->totalCash > 0) {
    t += Time::deltaTime() / spending * 100;
    // Counts from the fixed tempCash, so rounding does not build up. Rounding up keeps at least 1
    // while t is below 1, so the countdown does not reach zero ahead of time.
    CC->totalCash = static_cast<int>(std::ceil(math::Lerp(static_cast<float>(tempCash), 0.0f, t)));
    Vibration::Vibrate(5);
    co_await NextFrame();
  }
  if (!she) co_return;
  // Update divides deltaTime by this, so going from 10 to 0.2 makes her settle 50 times faster: at
  // 0.02 s the blend per frame rises from 0.002 to 0.1.
  multiplyer = 0.2f;
  she->CanMoveForword = false;
  she->TempStop = true;

  // The name comes from the last collider Update's ray hit; a ray that misses keeps the earlier
  // name.
  if (lastHitcollider == "9") {
    // The last step: the kiss.
    if (she->rigidbody) she->rigidbody->isKinematic = true;
    const Vec3 from = she->transform()->position();
    // Without a KissPos the target is her own place and rotation, so she stays put and the kiss
    // still plays.
    const Vec3 to = KissPos ? KissPos->position() : from;
    const Quat turnTo = KissPos ? KissPos->rotation() : she->transform()->rotation();
    t = 0;
    do {
      t += 2 * Time::deltaTime();
      she->transform()->setPosition(math::Lerp(from, to, math::Clamp01(t)));
      // Blends from the current rotation, not from a saved start, so the turn runs ahead of the
      // move.
      she->transform()->setRotation(math::Lerp(she->transform()->rotation(), turnTo, t));
      co_await NextFrame();
      if (!she) co_return;
    } while (t <= 1);
    if (she->anim) she->anim->SetTrigger("Kiss");
    if (Boy) {
      Boy->SetTrigger("Kiss");
      if (ParticleManager* particles = ParticleManager::Instance())
        particles->spawnParticles(ParticleType::heart, Boy->transform()->position() + Vec3(0, 1.8f, 0),
                                  Vec3(0, 0, 0), transform());
    }
    if (RotaitonCam) RotaitonCam->SetActive(true);
    co_await WaitForSeconds(5);
  } else {
    // Short of the last step: she turns to the camera and dances.
    VirtualCamera* lens = finishCamera ? finishCamera->GetComponent<VirtualCamera>() : nullptr;
    // Detached so that her turn does not swing the camera round with her.
    if (finishCamera) finishCamera->transform()->SetParent(nullptr);
    const Quat from = she->transform()->rotation();
    t = 0;
    do {
      t += 2 * Time::deltaTime();
      she->transform()->setRotation(math::Slerp(from, math::Euler(0, 180, 0), t));
      if (lens) lens->m_Lens.FieldOfView = math::Lerp(65.0f, 50.0f, t);
      co_await NextFrame();
      if (!she) co_return;
    } while (t < 1);
    if (she->anim) she->anim->SetTrigger("Dance");
    co_await WaitForSeconds(3);
  }
  // Fetched anew because the pointer taken at the start may be stale after so many frames.
  if (GameManager* current = GameManager::Instance()) current->LvlComplete();
}

void SlideOnMoney::Update() {
  if (!canWork || !CC) return;
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  if (!player) return;
  // Turns a world height into an offset from the pile: with BottomPosition 1 and the pile at y 4
  // the centre is -1, which is world height 3 for an unscaled pile.
  if (Cash_BC) Cash_BC->center = Vec3(0, CC->BottomPosition + 2 - CC->transform()->position().y, 0);
  const Vec3 here = player->transform()->position();
  RaycastHit hit;
  // The ray starts one unit above her position so that a surface level with her is still hit.
  if (world().system<PhysicsWorld>().Raycast(here + Vec3(0, 1, 0), Vec3(0, -1, 0), 1e9f, layer, &hit, false)) {
    ray = hit;
    offset = math::Lerp(offset, hit.point.y, Time::deltaTime() / multiplyer);
    player->transform()->setPosition(Vec3(here.x, offset, here.z));
    if (hit.collider) lastHitcollider = hit.collider->gameObject()->name();
  }
}

AISLE_REGISTER_COMPONENT(SlideOnMoney)

}  // namespace game
