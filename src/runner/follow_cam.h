#pragma once
// Followers. FollowCam keeps a camera (or any object) at an offset from a target, moving sideways
// only half as far as the target does (a fifth with ExcludeX in automatic mode) and following its
// height and depth exactly. FollowGroom keeps a fixed distance along the track from a target until
// a given depth. FollowItem is one link of a carried chain, kept a distance ahead of the piece it
// follows.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"

namespace platform {
class Transform;
}

namespace game {

class FollowCam : public platform::Component {
  AISLE_COMPONENT(FollowCam)

 public:
  platform::Ref<platform::Transform> Target;
  platform::Vec3 offset{0, 0, 0};
  platform::Vec3 desirPos{0, 0, 0};
  bool Auto = false;
  bool ExcludeX = false;
  platform::Vec3 CurrentVelocity{1, 1, 1};

  void Reflect(platform::FieldVisitor& v) override;
  void LateUpdate() override;

  // One follow step, for followers driven by their owner; nothing while Auto is set.
  void follow();
  // The same step, also when Auto is set.
  void QuickFollow();
  // The step that runs by itself after every frame while Auto is set.
  void AutoFollow();
};

class FollowGroom : public platform::Component {
  AISLE_COMPONENT(FollowGroom)

 public:
  platform::Ref<platform::Transform> Target;
  platform::Vec3 offset{0, 0, 0};  // only z is used
  int stopAt = 0;
  bool AutoSetCam = false;  // follow the game manager's main camera

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

class FollowItem : public platform::Component {
  AISLE_COMPONENT(FollowItem)

 public:
  // TODO: manager (CakeReference of the player's cake rig) joins here with the cake chain.
  platform::Ref<platform::Transform> ObjtoFollow;
  platform::Vec3 desirePos{0, 0, 0};
  float width = 0;
  float Diff = 0;
  platform::Vec3 velocity{1, 1, 1};

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void LerpMethod();
};

}  // namespace game
