/*
 * Places objects by overwriting their position from a target's. FollowCam is stepped by its owner,
 * or by itself in LateUpdate while Auto is set; follow then does nothing, so the two do not
 * compete. FollowGroom copies only depth, in Update. FollowItem moves only when LerpMethod is
 * called, after Start has set its height and width.
 */
#include "runner/follow_cam.h"

#include "game_flow/game_manager.h"
#include "platform/scene/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "runner/player_movement.h"

namespace game {

using namespace platform;

void FollowCam::Reflect(FieldVisitor& v) {
  v("Target", Target);
  v("offset", offset);
  v("desirPos", desirPos);
  v("Auto", Auto);
  v("ExcludeX", ExcludeX);
  v("CurrentVelocity", CurrentVelocity);
}

void FollowCam::follow() {
  if (Auto) return;
  QuickFollow();
}

void FollowCam::QuickFollow() {
  if (!Target) return;
  Vec3 p = Target->position();
  // The offset is halved along with the target: x 4 with offset 2 gives 3.
  desirPos = Vec3((p.x + offset.x) * 0.5f, p.y + offset.y, p.z + offset.z);
  transform()->setPosition(desirPos);
}

void FollowCam::AutoFollow() {
  if (!Target) return;
  desirPos = Target->position() + offset;
  // With ExcludeX, a summed x of 5 gives 1 instead of 2.5.
  desirPos.x = ExcludeX ? desirPos.x / 5 : desirPos.x * 0.5f;
  transform()->setPosition(desirPos);
}

void FollowCam::LateUpdate() {
  if (Auto) AutoFollow();
}

void FollowGroom::Reflect(FieldVisitor& v) {
  v("Target", Target);
  v("offset", offset);
  v("stopAt", stopAt);
  v("AutoSetCam", AutoSetCam);
}

void FollowGroom::Start() {
  if (!AutoSetCam) return;
  GameManager* manager = GameManager::Instance();
  if (manager && manager->MainCamera) Target = manager->MainCamera->transform();
}

void FollowGroom::Update() {
  if (!Target) return;
  float z = Target->position().z + offset.z;
  // Stops without snapping to stopAt, so it rests at the last depth below it.
  if (z >= static_cast<float>(stopAt)) return;
  Vec3 own = transform()->position();
  transform()->setPosition(Vec3(own.x, own.y, z));
}

void FollowItem::Reflect(FieldVisitor& v) {
  v("ObjtoFollow", ObjtoFollow);
  v("desirePos", desirePos);
  v("width", width);
  v("Diff", Diff);
  v("velocity", velocity);
}

void FollowItem::Start() {
  Vec3 own = transform()->position();
  // The height is taken here once; LerpMethod never changes it.
  desirePos = Vec3(0, own.y, own.z);
  GameManager* manager = GameManager::Instance();
  if (manager && manager->Player) width = manager->Player->RampWidth;
  // TODO: manager = the CakeReference of the player's cake rig.
}

void FollowItem::LerpMethod() {
  if (!ObjtoFollow) return;
  Vec3 followed = ObjtoFollow->position();
  desirePos.x = math::Clamp(followed.x, -width, width);
  desirePos.z = followed.z + Diff;
  Vec3 position = transform()->position();
  // Depth is set before smoothing, so only the sideways move lags behind.
  position.z = desirePos.z;
  float dt = Time::deltaTime();
  transform()->setPosition(math::SmoothDamp(position, desirePos, velocity, 3 * dt, dt));
}

AISLE_REGISTER_COMPONENT(FollowCam)
AISLE_REGISTER_COMPONENT(FollowGroom)
AISLE_REGISTER_COMPONENT(FollowItem)

}  // namespace game
