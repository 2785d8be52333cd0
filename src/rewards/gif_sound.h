#pragma once
// The gift-opening sound, played a little after the box starts to open.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class AudioSource;
}

namespace game {

class GifSound : public platform::Component {
  AISLE_COMPONENT(GifSound)

 public:
  platform::Ref<platform::AudioSource> GifOpen;

  void Reflect(platform::FieldVisitor& v) override;
  // Waits 0.7 s, then plays GifOpen.
  platform::Sequence GifSoundPlay();
};

}  // namespace game
