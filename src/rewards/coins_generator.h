#pragma once
// The coin flight that shows every payout. A CoinsGenerator sits on a screen and keeps a fixed pool
// of coin images; a flight releases its coins one by one, each scattered around the generator. Each
// coin (MoveCoins) pops in, waits, flies along an eased path to its target (the coin counter, or a
// point of the world seen through the main camera), shrinks into it and disappears with a short
// buzz, free for the next flight. When every coin of the pool is still flying, the rest of a flight
// is dropped.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/maths/curves.h"
#include "platform/maths/math.h"

namespace platform {
class Transform;
class UIRect;
}  // namespace platform

namespace game {

class MoveCoins : public platform::Component {
  AISLE_COMPONENT(MoveCoins)

 public:
  float speed = 10;  // the flight takes 1 / speed seconds
  platform::Ref<platform::Transform> target;
  bool IsWordPosition = false;  // the target stands in the world and is seen through the main camera
  float Delay = 0;              // seconds between popping in and flying
  platform::AnimationCurve behavior = platform::AnimationCurve::Linear(0, 0, 1, 1);
  platform::Ref<platform::UIRect> RT;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;

  // Starts this coin at a local position of its generator.
  void Move(platform::Vec3 pos);

 private:
  platform::Sequence fly();
  // Where the target shows on the screen now.
  platform::Vec3 destination() const;
};

class CoinsGenerator : public platform::Component {
  AISLE_COMPONENT(CoinsGenerator)

 public:
  platform::Ref<platform::Transform> endingPosition;  // the target when a flight names none
  platform::Ref<MoveCoins> coin1;                      // the coin every slot of the pool copies
  float InitDelay = 0;
  float randomDifference = 5;  // half-width of the scatter around the generator
  float waitInGenerate = 0.125f;
  int totalNumOfCoins = 10;
  std::vector<platform::Ref<MoveCoins>> PollingArray;  // the pool: its length is the most coins in the air
  platform::Ref<MoveCoins> tempCoins;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;

  // Starts a flight to `temp` (none: endingPosition). A count other than -1 becomes the generator's
  // count of coins for this flight and the later ones; -1 keeps it.
  void Generate(platform::Transform* temp, int Coins);
  void Generate(int Coins) { Generate(nullptr, Coins); }

  // The first coin of the pool that is not flying, or none.
  MoveCoins* getFromPool() const;

 private:
  platform::Sequence release(platform::Ref<platform::Transform> to);
};

}  // namespace game
