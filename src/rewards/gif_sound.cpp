#include "rewards/gif_sound.h"

#include "platform/core/fields.h"
#include "platform/core/scene_event.h"
#include "platform/scene/audio_source.h"

namespace game {

using namespace platform;

void GifSound::Reflect(FieldVisitor& v) { v("GifOpen", GifOpen); }

Sequence GifSound::GifSoundPlay() {
  co_await WaitForSeconds(0.7);
  if (GifOpen) GifOpen->Play();
}

AISLE_REGISTER_COMPONENT(GifSound)

namespace {
// A button or event of the scene starts the sound's sequence on its component.
[[maybe_unused]] const bool sceneMethodGifSoundPlay =
    SceneMethods::Register(GifSound::kTypeName, "GifSoundPlay", [](Component& target, const SceneCall&) {
      if (auto* sound = dynamic_cast<GifSound*>(&target)) sound->StartSequence(sound->GifSoundPlay());
    });
}  // namespace

}  // namespace game
