#pragma once
// PickableManager: the scene's registry of gate and pickup templates, one per key. Gates do not
// carry their own art: each asks the registry for its side template and spawns a copy per side.
//
// TwoSidedGate: what every two-sided gate shares. A gate holds a left and a right side record;
// Setup spawns one side object per record beside the gate (randomly swapping the two records
// first), adds its trigger box, and the first player collider to enter takes the side of her
// world x (the right one from x = 0 on). A gate says which template it spawns, how far from the
// middle the sides stand, and what collecting a side does.

#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"
#include "platform/maths/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "services/common/singleton_x.h"

namespace game {

enum class PickableTypes {
  Math, Gambling, Rullet, chess, coinFlip, Dice, BasketBall, Help, GroomPickable, BestiePickable, Key,
  DecorePickable,
};

struct PickableClass {
  PickableTypes Type = PickableTypes::Math;
  platform::Ref<platform::GameObject> obj;

  void Reflect(platform::FieldVisitor& v);
};

// The registry in use, PickableManager::Instance(): empty when never set or when its object has
// been destroyed (by a scene reload, say). A registry takes the place when it wakes and none is in
// use; setInstance() finds the scene's registry when none is in use.
class PickableManager : public SingletonX<PickableManager, SingletonLookup::StoredOnly> {
  AISLE_COMPONENT(PickableManager)

 public:
  static void setInstance() { searchScenes(); }

  std::vector<PickableClass> pickableData;
  platform::Ref<platform::Component> Groom;  // the groom outfit sets, once groom gates exist

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override { getInstance(); }
  void getInstance() { becomeInstance(); }

  // The template of the first entry with this key, or null.
  platform::GameObject* getPickable(PickableTypes type) const;
};

// Side records are plain records with `type`, `XValue` and `Obj` (a reference to the spawned side
// object's component). The side object has `StandAlone`, `type`, `XValue` and `Setup()`.
template <class Sides, class SideObject>
class TwoSidedGate : public platform::Component {
 public:
  Sides LeftSide, RightSide;
  platform::Ref<platform::BoxCollider> BC;
  Sides tempSide;

  void Awake() override { Setup(); }

  void Setup() {
    _Reset();
    PickableManager::setInstance();
    PickableManager* registry = PickableManager::Instance();
    platform::GameObject* side = registry ? registry->getPickable(templateKey()) : nullptr;
    platform::Transform* self = transform();
    const platform::Vec3 right = self->position() + platform::Vec3(sideOffset(), 0, 0);
    const platform::Vec3 left = self->position() - platform::Vec3(sideOffset(), 0, 0);
    if (side) RightSide.Obj = spawn(*side, right);
    BC = gameObject()->template AddComponent<platform::BoxCollider>();
    BC->isTrigger = true;
    BC->center = platform::Vec3(0, 0.5f, 0);
    BC->size = platform::Vec3(4.25f, 1, 0.15f);
    configure(RightSide);
    if (side) LeftSide.Obj = spawn(*side, left);
    configure(LeftSide);
  }

  void _Reset() {
    if (RightSide.Obj) platform::DestroyImmediate(RightSide.Obj->gameObject());
    if (LeftSide.Obj) platform::DestroyImmediate(LeftSide.Obj->gameObject());
    RightSide.Obj = {};
    LeftSide.Obj = {};
    if (auto* box = GetComponent<platform::BoxCollider>()) platform::DestroyImmediate(box);
    BC = {};
    if (platform::Random::Range(0, 2) == 0) SwitchSide();
  }

  void SwitchSide() {
    tempSide = LeftSide;
    LeftSide = RightSide;
    RightSide = tempSide;
  }

  // Gives the player what the side offers.
  virtual void Collect(Sides& side) = 0;

  // Once a side has been taken: the other side stays, but nothing more is given.
  bool spent() const { return !BC || !BC->enabled(); }

  void OnTriggerEnter(platform::Collider& other) override {
    if (!other.CompareTag("Player")) return;
    if (spent()) return;
    if (other.transform()->position().x >= 0) {
      Collect(RightSide);
    } else {
      Collect(LeftSide);
    }
  }

 protected:
  virtual PickableTypes templateKey() const = 0;
  virtual float sideOffset() const = 0;
  // Copies the record onto its side object (gates with more to hand over override it).
  virtual void configure(Sides& side) {
    if (!side.Obj) return;
    side.Obj->type = side.type;
    side.Obj->XValue = side.XValue;
    side.Obj->StandAlone = false;
    side.Obj->Setup();
  }

 private:
  platform::Ref<SideObject> spawn(const platform::GameObject& original, platform::Vec3 at) {
    platform::GameObject* copy = platform::Instantiate(&original, transform());
    copy->transform()->setPosition(at);
    copy->transform()->setRotation(transform()->rotation());
    SideObject* object = copy->template GetComponent<SideObject>();
    if (object) object->StandAlone = false;  // before it wakes: only the gate reacts
    copy->SetActive(true);
    return platform::Ref<SideObject>(object);
  }
};

}  // namespace game

AISLE_ENUM_NAMES(game::PickableTypes, "Math", "Gambling", "Rullet", "chess", "coinFlip", "Dice", "BasketBall", "Help",
                 "GroomPickable", "BestiePickable", "Key", "DecorePickable")
