#pragma once
// The level map: a board of level groups, each a row of chunks, one chunk per sub-level. The chunks
// of the levels already done show their plate and decoration; the bride stands at the start of the
// path to the next level's chunk. Once the map's daily window lets the walk start, the camera
// shows, the next chunk pops up and the bride walks to it; at the end of her walk the level loads.

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/maths/color.h"
#include "platform/maths/math.h"
#include "platform/scene/material.h"

namespace platform {
class Animator;
class GameObject;
class WaypointPath;
}  // namespace platform

namespace game {

class FollowCam;

// One chunk of the map: the path from the previous chunk to it, and the plate and decoration that
// show once its sub-level is done.
class LevelChunk : public platform::Component {
  AISLE_COMPONENT(LevelChunk)

 public:
  platform::Ref<platform::WaypointPath> paths;
  platform::Ref<platform::GameObject> Plate;
  platform::Ref<platform::GameObject> Obj;

  void Reflect(platform::FieldVisitor& v) override;

  // Show / hide the plate and the decoration of a done sub-level.
  void Active();
  void Reset();
  // Takes the chunk's last child as its decoration (an authoring aid).
  void fix();
};

// One level group of the map: its chunks in sub-level order.
struct LvlsManager {
  platform::Color PathColor;
  std::vector<platform::Ref<LevelChunk>> chunks;

  void Reflect(platform::FieldVisitor& v);
};

// Axes about which the walker keeps its facing while she looks ahead along her path.
struct RotationLock {
  bool X = false;
  bool Y = false;
  bool Z = false;

  void Reflect(platform::FieldVisitor& v);
};

// The bride of the map, who walks a path from one chunk to the next and then opens the level.
class MoveOnPath : public platform::Component {
  AISLE_COMPONENT(MoveOnPath)

 public:
  platform::Ref<platform::Animator> anim;
  platform::Ref<platform::WaypointPath> path;
  float ForwordSpeed = 4;  // the walk takes its own fixed time whatever this says
  platform::Ref<FollowCam> Cam;
  platform::SequenceHandle routine;
  RotationLock lockRotation;

  // How long the walk along the path takes.
  static constexpr float kWalkSeconds = 5;

  void Reflect(platform::FieldVisitor& v) override;
  void LateUpdate() override;

  // Puts the bride at the first point of her path, with her follow camera on her at once.
  void Setup();
  // Walks the path, then loads the next scene (a new walk stops the one before).
  void Move();

 private:
  platform::Sequence walk();
};

class LevelSelectionController : public platform::Component {
  AISLE_COMPONENT(LevelSelectionController)

 public:
  std::vector<LvlsManager> lvls;
  platform::Ref<MoveOnPath> player;
  platform::Material MatA, MatB;  // two materials authored with the map
  platform::Ref<platform::GameObject> Camera;
  int tempCycleIndex = 0;
  bool oneTime = true;
  platform::Ref<LevelChunk> _chunk;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  // Starts the walk to the next level; only the first call of a scene does anything.
  void Set();

  // Waits t seconds of game time, then calls the callback once. Run it on a component of your own.
  static platform::Sequence Delay(std::function<void()> Callback, float t);

 private:
  void arrange();
  void Movingto_chunk();
};

}  // namespace game
