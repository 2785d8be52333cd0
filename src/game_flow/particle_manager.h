#pragma once
// Pooled particle effects by kind. Each row of the table keeps one reusable instance; a row fires
// at most once per 0.3 s (a second request goes to the next row of the same kind, if any). The
// instances are made when the manager wakes, one hidden instance of each look of each row, so that
// a pickup shows its effect without building one; a row takes the look it shows from its pool the
// first time it fires.

#include <vector>

#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "services/common/singleton_x.h"

namespace platform {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace platform

namespace game {

enum class ParticleType {
  dollerBlast, dollerDirBlast, HappyEmoji, SadEmoji, NormalEmoji, heart, MagicEffect, ChangeCloth, PickGem,
  ChangeShoes, ChangeHair, ThumbUp, ThumbDown, Hearts, circlingStar, FinishConfiti, SmellClouds,
  SmellCloudsTrail, AngryEmoji, PickFit, PickFat, PickDollar, TaxPick, genaricClouds, heartPuff, sparkle,
  sparkleForRing, BestieGoodPick, BestieBadPick
};

struct ParticleClass {
  ParticleType Type = ParticleType::dollerBlast;
  std::vector<platform::Template> Particles;  // alternative looks of the effect
  bool canSpawn = true;
  platform::Ref<platform::GameObject> obj;  // the row's reusable instance
  // The hidden instances made at wake, by look; each is taken at most once (a looping effect keeps
  // the one it took, so a later request for the same look makes a new one).
  std::vector<platform::Ref<platform::GameObject>> pooled;

  void Reflect(platform::FieldVisitor& v);
};

// The scene's particle manager, ParticleManager::Instance() (null until one woke): the first one
// to wake while none exists.
class ParticleManager : public SingletonX<ParticleManager, SingletonLookup::StoredOnly> {
  AISLE_COMPONENT(ParticleManager)

 public:
  std::vector<ParticleClass> particleData;
  platform::Ref<platform::ParticleSystem> tempParticle;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;

  // The effect's object, or null. A zero position or rotation leaves that one unchanged.
  platform::GameObject* spawnParticles(ParticleType type, platform::Vec3 Pos, platform::Vec3 rot,
                                       platform::Transform* parent);

 private:
  platform::Sequence deactivateAfter(platform::Ref<platform::GameObject> instance, float seconds);
  platform::Sequence coolDown(size_t row);
};

// Starts a fixed group of particle systems.
class ParticlesToPlay : public platform::Component {
  AISLE_COMPONENT(ParticlesToPlay)

 public:
  std::vector<platform::Ref<platform::ParticleSystem>> particles;
  std::vector<platform::Ref<platform::ParticleSystem>> Confitti;

  void Reflect(platform::FieldVisitor& v) override;
  void Play();
  void PlayConfitti();
};

}  // namespace game

AISLE_ENUM_NAMES(game::ParticleType, "dollerBlast", "dollerDirBlast", "HappyEmoji", "SadEmoji", "NormalEmoji",
                 "heart", "MagicEffect", "ChangeCloth", "PickGem", "ChangeShoes", "ChangeHair", "ThumbUp",
                 "ThumbDown", "Hearts", "circlingStar", "FinishConfiti", "SmellClouds", "SmellCloudsTrail",
                 "AngryEmoji", "PickFit", "PickFat", "PickDollar", "TaxPick", "genaricClouds", "heartPuff",
                 "sparkle", "sparkleForRing", "BestieGoodPick", "BestieBadPick")
