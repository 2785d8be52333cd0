#pragma once
// Sound cues by kind. The program-wide sound player plays one of the clips registered for a kind,
// at the saved sound volume; a SoundInstance plays one cue for its button or object.

#include <vector>

#include "platform/scene/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "services/common/singleton_x.h"

namespace game {

enum class SoundType {
  OnClick, BG, PickGoodObj, PickBadObj, PickGem, Fall, Complete, Fail, CoinAddition, Kiss, cheering,
  FinishVoiceOver, GlassBreak, GiftOpen, FOllowPick, KeyPick, cashPick, TaxPick, poof, specialPick,
  AfterFInish, DiamondCrush, FoodPickGood, FoodPickBad, DiamondDie, CakeDie, Slap
};

struct SoundClass {
  SoundType Type = SoundType::OnClick;
  std::vector<platform::AudioClip> clip;  // by name, e.g. ["Click1", "Click2"]

  void Reflect(platform::FieldVisitor& v);
};

// The program's sound player, SoundManager::Instance() (null until one woke): the first one
// survives scene loads; one brought by a later scene destroys its object.
class SoundManager : public SingletonX<SoundManager, SingletonLookup::StoredOnly> {
  AISLE_COMPONENT(SoundManager)

 public:
  std::vector<SoundClass> soundData;
  platform::Ref<platform::AudioSource> OneShotSound;
  platform::Ref<platform::AudioSource> BgSound;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;

  void PlayOnShot(SoundType type, float vol);
  void PlayBG(SoundType type, float vol);

 private:
  const SoundClass* find(SoundType type) const;
};

class SoundInstance : public platform::Component {
  AISLE_COMPONENT(SoundInstance)

 public:
  SoundType Sound = SoundType::OnClick;
  float volume = 1;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void PlaySound();
};

}  // namespace game

AISLE_ENUM_NAMES(game::SoundType, "OnClick", "BG", "PickGoodObj", "PickBadObj", "PickGem", "Fall", "Complete",
                 "Fail", "CoinAddition", "Kiss", "cheering", "FinishVoiceOver", "GlassBreak", "GiftOpen",
                 "FOllowPick", "KeyPick", "cashPick", "TaxPick", "poof", "specialPick", "AfterFInish",
                 "DiamondCrush", "FoodPickGood", "FoodPickBad", "DiamondDie", "CakeDie", "Slap")
