#include "app/front_end/sound_output.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "app/front_end/clip_synthesis.h"
#include "platform/scene/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/log.h"

namespace app::front_end {

using namespace platform;

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA's own complaints (a dozen lines on stderr when there is no sound card) are kept quiet: the
// game says in one line what it does instead. ALSA is reached only when SDL has loaded it.
void quietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&ignoreAlsaError);
  dlclose(alsa);
}

// The output device of SDL's audio driver, or 0.
SDL_AudioDeviceID openDevice(const SDL_AudioSpec& want, SDL_AudioSpec& have) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  quietAlsa();
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
}

}  // namespace

SoundOutput::SoundOutput() {
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SoundOutput::callback;
  want.userdata = this;
  device_ = openDevice(want, have);
  if (device_ == 0) {
    // No sound card (a virtual display, a server): SDL's silent driver plays the sounds to nowhere.
    const std::string why = SDL_GetError();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    device_ = openDevice(want, have);
    Log::Warning("no sound device (" + why + "): " + (device_ != 0 ? "playing silently" : "no sound"));
    if (device_ == 0) return;
  }
  rate_ = have.freq;
  // Every clip of the sound tables, made before the first frame.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Content::AssetsRoot() / "sounds", error)) {
    if (entry.path().extension() == ".json") clip(entry.path().stem().string());
  }
  seen_ = SoundRecord::Entries().size();
  SDL_PauseAudioDevice(device_, 0);
}

SoundOutput::~SoundOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

const std::vector<float>* SoundOutput::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.get();
  AudioClip found = AudioClip::Find(name);
  if (!found) return nullptr;
  auto samples = std::make_shared<const std::vector<float>>(SynthesiseClip(name, found.length(), rate_));
  clips_[name] = samples;
  return samples.get();
}

void SoundOutput::PlayNewSounds() {
  const auto& entries = SoundRecord::Entries();
  if (entries.size() < seen_) seen_ = 0;  // the record was cleared
  if (device_ == 0) {
    seen_ = entries.size();
    return;
  }
  for (; seen_ < entries.size(); ++seen_) {
    const PlayedSound& sound = entries[seen_];
    if (sound.volume <= 0.0f || !clip(sound.clip)) continue;
    Voice voice{clips_[sound.clip], 0, std::min(sound.volume, 1.0f), sound.loop, sound.source};
    std::lock_guard lock(mutex_);
    if (!sound.oneShot) {
      // A source's own clip replaces whatever it played before.
      std::erase_if(voices_, [&](const Voice& v) { return !v.source.empty() && v.source == sound.source && v.loop; });
    }
    if (voices_.size() < 24) voices_.push_back(std::move(voice));
  }
}

void SoundOutput::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

void SoundOutput::callback(void* self, unsigned char* stream, int bytes) {
  static_cast<SoundOutput*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SoundOutput::mix(float* out, int count) {
  std::fill(out, out + count, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const std::vector<float>& samples = *v.samples;
    for (int i = 0; i < count && !samples.empty(); ++i) {
      if (v.at >= samples.size()) {
        if (!v.loop) break;
        v.at = 0;
      }
      out[i] += samples[v.at++] * v.volume * master_;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.at >= v.samples->size(); });
  for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app::front_end
