/*
 * Plays sound cues: a request names a kind, find looks up its row in soundData, and one of the
 * row's clips is picked at random. One-shot cues and background music use separate audio sources.
 * SoundInstance triggers a cue from the scene and does nothing while there is no SoundManager.
 */
#include "game_flow/sound_manager.h"

#include "game_flow/game_data.h"
#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/maths/random.h"
#include "platform/core/world.h"

namespace game {

using namespace platform;

void SoundClass::Reflect(FieldVisitor& v) {
  v("Type", Type);
  v("clip", clip);
}

void SoundManager::Reflect(FieldVisitor& v) {
  v("soundData", soundData);
  v("OneShotSound", OneShotSound);
  v("BgSound", BgSound);
}

void SoundManager::Awake() { becomeProgramWideInstance(); }

// The first row of a kind wins. The pointer refers into soundData, so it holds only until that
// list changes.
const SoundClass* SoundManager::find(SoundType type) const {
  for (const SoundClass& row : soundData) {
    if (row.Type == type) return &row;
  }
  return nullptr;
}

void SoundManager::PlayOnShot(SoundType type, float vol) {
  if (GameData::SoundVolume() == 0) return;  // the player switched the sound off
  const SoundClass* row = find(type);
  if (!row || row->clip.empty() || !OneShotSound) return;
  const AudioClip& chosen = row->clip[Random::Range(0, static_cast<int>(row->clip.size()))];
  OneShotSound->PlayOneShot(chosen, static_cast<float>(GameData::SoundVolume()) * vol);
}

void SoundManager::PlayBG(SoundType type, float vol) {
  // There is no early return for a volume of 0 here: the music starts silent, and the settings
  // panel can raise it later.
  const SoundClass* row = find(type);
  if (!row || row->clip.empty() || !BgSound) return;
  const AudioClip& chosen = row->clip[Random::Range(0, static_cast<int>(row->clip.size()))];
  if (!(BgSound->clip == chosen)) BgSound->clip = chosen;
  BgSound->volume = static_cast<float>(GameData::SoundVolume()) * vol * 0.5f;
  BgSound->Play();
}

void SoundInstance::Reflect(FieldVisitor& v) {
  v("Sound", Sound);
  v("volume", volume);
}

void SoundInstance::Start() {
  if (Button* button = GetComponent<Button>()) button->onClick.AddListener([this] { PlaySound(); });
}

// Without a button the cue plays on every enable; with one, it waits for the click listener added
// in Start.
void SoundInstance::OnEnable() {
  if (!GetComponent<Button>()) PlaySound();
}

void SoundInstance::PlaySound() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(Sound, volume);
}

AISLE_REGISTER_COMPONENT(SoundManager)
AISLE_REGISTER_COMPONENT(SoundInstance)

}  // namespace game
