#pragma once
// KissEnding: the bride walks up to the groom at the end of the track. On dress-up levels the groom
// judges her look first: with a beauty score above 0.7 the player chooses how the couple celebrates
// ("Dance", "Kiss", "Purpose" or "Date"), otherwise he rejects her and the level fails; on the other
// level types the choice is offered at once. Each celebration ends with a camera zoom and the
// level's completion. A revive after a rejection celebrates with a kiss.
//
//   ending->StartEnding(false);          // the player's finish hands her over
//   ending->EndingByChoice("Dance");     // a button of the choice panel

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/maths/curves.h"
#include "platform/maths/math.h"

namespace platform {
class Animator;
class GameObject;
class Transform;
class VirtualCamera;
}  // namespace platform

namespace game {

class KissEnding : public platform::Component {
  AISLE_COMPONENT(KissEnding)

 public:
  platform::Ref<platform::VirtualCamera> EndingCam;
  platform::Ref<platform::VirtualCamera> tableCam;
  platform::AnimationCurve Curve;
  platform::Ref<platform::GameObject> ChoiceEnding;
  platform::Ref<platform::GameObject> FlowerInHand;
  platform::Ref<platform::Animator> Boy;
  platform::Ref<platform::Transform> KissPos;
  platform::Ref<platform::Transform> BoyPuroposePos;
  platform::Ref<platform::GameObject> table;
  platform::Ref<platform::Transform> BoyDate, GirlDate;
  platform::Vec3 fianlPos{0, 0, 0};
  platform::Vec3 finalScale{1, 1, 1};
  platform::Quat finalRot = platform::Quat(1, 0, 0, 0);

  // Where the ending stands in this level: "idle", "walking", "choosing", "rejected",
  // "celebrating" or "completed".
  const std::string& state() const { return state_; }
  // The groom's verdict after the walk: "accepted" when the choice was offered, "rejected", or ""
  // before the walk has ended.
  const std::string& verdict() const { return verdict_; }
  // The celebration chosen, or "" before one.
  const std::string& choice() const { return choice_; }

  void Reflect(platform::FieldVisitor& v) override;

  // Level set-up.
  void Reset();
  // The hand-over from the player's finish; usegroom on groom-makeover levels.
  void StartEnding(bool usegroom);
  // One celebration: "Dance", "Kiss", "Purpose", "Date" (any other text only zooms and completes).
  void EndingByChoice(const std::string& choice);
  // Makes her beautiful and walks her again.
  void ForceEnd();
  // The dress-up verdict.
  void BeautyEnding();

 private:
  platform::Sequence walk(float distance);
  platform::Sequence closingZoom();
  float distanceToKissPos() const;

  std::string state_ = "idle";
  std::string verdict_;
  std::string choice_;
};

// The gameplay scene's kiss ending (the game manager's), or null.
KissEnding* SceneKissEnding();

}  // namespace game
