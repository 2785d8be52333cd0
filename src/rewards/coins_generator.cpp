/*
 * Plays coin flights from a fixed pool: the generator hands coins out and each coin then animates
 * itself. Awake fills the pool with hidden copies, and Generate starts release, which activates
 * one coin at a time, gives it a target and calls Move. A coin's active flag is the pool's only
 * bookkeeping: active means taken, and fly clears it at the end, which returns the coin without a
 * call to the generator.
 */
#include "rewards/coins_generator.h"

#include <algorithm>

#include "game_flow/game_manager.h"
#include "game_flow/sound_manager.h"
#include "game_flow/vibration.h"
#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/maths/random.h"
#include "platform/scene/camera.h"
#include "platform/ui/ui_rect.h"

namespace game {

using namespace platform;

void MoveCoins::Reflect(FieldVisitor& v) {
  v("speed", speed);
  v("target", target);
  v("IsWordPosition", IsWordPosition);
  v("Delay", Delay);
  v("behavior", behavior);
  v("RT", RT);
}

void MoveCoins::Awake() {
  if (!RT) RT = GetComponent<UIRect>();
}

void MoveCoins::Move(Vec3 pos) {
  transform()->setLocalPosition(pos);
  // The last flight shrank the coin to zero and fly takes the current scale as full size, so
  // without this reset a reused coin would stay invisible.
  transform()->setLocalScale(Vec3(1, 1, 1));
  StopSequence("fly");
  StartSequence("fly", fly());
}

// Reads target unchecked, so callers test it first. With no manager or camera, a world target
// falls back to its plain position.
Vec3 MoveCoins::destination() const {
  if (!IsWordPosition) return target->position();
  GameManager* manager = GameManager::Instance();
  Camera* camera = manager ? manager->MainCamera.get() : nullptr;
  if (!camera) return target->position();
  const Vec3 screen = camera->WorldToScreenPoint(target->position());
  return Vec3(screen.x, screen.y, 0);
}

Sequence MoveCoins::fly() {
  Transform* self = transform();
  // Pop in.
  const Vec3 full = self->localScale();
  // Takes about 0.1 seconds. The last step may carry t past 1, and the clamp makes it end at
  // exactly full size.
  for (float t = 0; t < 1;) {
    t += 10 * Time::deltaTime();
    self->setLocalScale(full * std::clamp(t, 0.0f, 1.0f));
    co_await NextFrame();
  }
  co_await WaitForSeconds(Delay);
  // Fly: the target may move while the coin is on its way, so its place is read every frame. The
  // curve is not clamped: one that overshoots carries the coin past the target and back.
  const Vec3 from = self->position();
  for (float t = 0; t < 1;) {
    t += speed * Time::deltaTime();
    // A curve value of 0.5 between x = 100 and x = 300 puts the coin at 200.
    if (target) self->setPosition(from + (destination() - from) * behavior.Evaluate(t));
    co_await NextFrame();
  }
  // Shrink into the target.
  const Vec3 flown = self->localScale();
  for (float t = 0; t < 1;) {
    t += 2 * Time::deltaTime();
    // Only a coin with a world target keeps following it during this half second; others shrink
    // where the flight left them.
    if (IsWordPosition && target) self->setPosition(destination());
    self->setLocalScale(flown * (1 - std::clamp(t, 0.0f, 1.0f)));
    co_await NextFrame();
  }
  Vibration::Vibrate(10);
  gameObject()->SetActive(false);
}

void CoinsGenerator::Reflect(FieldVisitor& v) {
  v("endingPosition", endingPosition);
  v("coin1", coin1);
  v("InitDelay", InitDelay);
  v("randomDifference", randomDifference);
  v("waitInGenerate", waitInGenerate);
  v("totalNumOfCoins", totalNumOfCoins);
  v("PollingArray", PollingArray);
}

void CoinsGenerator::Awake() {
  if (!coin1) return;
  // The vector's length decides the pool size; its old entries are overwritten. The copies are
  // children of the generator, so Move's local positions scatter around it.
  for (Ref<MoveCoins>& slot : PollingArray) {
    slot = Instantiate(coin1.get(), transform());
    if (slot) slot->gameObject()->SetActive(false);
  }
}

void CoinsGenerator::Generate(Transform* temp, int Coins) {
  Ref<Transform> to = temp ? Ref<Transform>(temp) : endingPosition;
  // Stored before the active check, so a hidden generator remembers the count too. A flight
  // already running reads the same field and changes length with it.
  if (Coins != -1) totalNumOfCoins = Coins;
  Vibration::Vibrate(20);
  if (isActiveAndEnabled()) StartSequence(release(to));  // a hidden generator flies nothing
}

MoveCoins* CoinsGenerator::getFromPool() const {
  for (const Ref<MoveCoins>& coin : PollingArray) {
    if (coin && !coin->gameObject()->activeSelf()) return coin.get();
  }
  return nullptr;
}

Sequence CoinsGenerator::release(Ref<Transform> to) {
  co_await WaitForSeconds(InitDelay);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::CoinAddition, 0.1f);
  for (int i = 0; i < totalNumOfCoins; ++i) {
    // The wait comes before each coin: with the defaults the first leaves after 0.125 seconds and
    // the tenth after 1.25.
    co_await WaitForSeconds(waitInGenerate);
    tempCoins = getFromPool();
    if (!tempCoins) co_return;  // every coin of the pool is still flying
    tempCoins->gameObject()->SetActive(true);
    // With no target given, the coin keeps the one it has.
    if (to) tempCoins->target = to;
    const float x = Random::Range(-randomDifference, randomDifference);
    const float y = Random::Range(-randomDifference, randomDifference);
    tempCoins->Move(Vec3(x, y, 0));
  }
}

AISLE_REGISTER_COMPONENT(MoveCoins)
AISLE_REGISTER_COMPONENT(CoinsGenerator)

}  // namespace game
