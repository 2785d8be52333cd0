/*
 * Turns the game's record of started sounds into Web Audio voices. The constructor opens the
 * page's context and synthesises the clips; each later PlayNewSounds walks the record from where
 * the last call stopped and starts a voice for each audible entry. A clip's number is handed out
 * here and indexes the page's buffer array, so both sides must agree on it. The page functions
 * read Module.aisleSound, which exists only after a successful open, hence the checks of open_.
 */
#include "app/web/web_sound.h"

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/front_end/clip_synthesis.h"
#include "platform/content/content.h"
#include "platform/scene/audio_source.h"

namespace {

constexpr int kMostVoices = 24;  // as many sounds at once as the desktop mixes

// The page's audio context with its master volume, the clips' buffers and the voices playing; its
// sample rate, or 0 without Web Audio.
EM_JS(int, aisle_sound_open, (), {
  var AudioContextKind = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextKind) return 0;
  var context = new AudioContextKind();
  var master = context.createGain();
  master.connect(context.destination);
  var sound = {context: context, master: master, buffers: [], voices: [], started: 0};
  Module.aisleSound = sound;
  var gestures = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
  var resume = function() {
    // The listeners go only once a resume has succeeded, so a gesture the browser does not accept
    // leaves the next one to try again.
    if (context.state === 'running') return;
    context.resume().then(function() {
      gestures.forEach(function(kind) { document.removeEventListener(kind, resume, true); });
    });
  };
  gestures.forEach(function(kind) { document.addEventListener(kind, resume, true); });
  return context.sampleRate;
});

// The address counts bytes and HEAPF32 counts floats, so byte 4096 is index 1024. The samples are
// copied, so the caller may free them on return. An empty clip still gets one silent sample, as a
// buffer of length 0 is refused.
EM_JS(void, aisle_sound_add_clip, (int id, const float* samples, int count), {
  var sound = Module.aisleSound;
  var buffer = sound.context.createBuffer(1, Math.max(count, 1), sound.context.sampleRate);
  buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  sound.buffers[id] = buffer;
});

// A clip started at `volume`; a source's own clip (`replaces`) stops the looping clip it played
// before.
EM_JS(void, aisle_sound_play, (int id, float volume, int loop, const char* source, int replaces, int mostVoices), {
  var sound = Module.aisleSound;
  var key = UTF8ToString(source);
  if (replaces && key !== "") {
    // This comes before the early returns below, so the old loop stops even if the new clip is
    // then dropped. Voices that do not loop ring out.
    sound.voices = sound.voices.filter(function(voice) {
      if (voice.source !== key || !voice.loop) return true;
      voice.node.stop();
      return false;
    });
  }
  if (!loop && sound.context.state !== 'running') return;
  if (sound.voices.length >= mostVoices) return;
  var node = sound.context.createBufferSource();
  node.buffer = sound.buffers[id];
  node.loop = loop !== 0;
  var gain = sound.context.createGain();
  gain.gain.value = volume;
  node.connect(gain);
  gain.connect(sound.master);
  var voice = {node: node, source: key, loop: loop !== 0};
  node.onended = function() {
    // A replaced loop has already left the list when its end is reported; without the check,
    // splice(-1, 1) would remove the last voice instead.
    var at = sound.voices.indexOf(voice);
    if (at >= 0) sound.voices.splice(at, 1);
  };
  sound.voices.push(voice);
  node.start();
  sound.started++;
});

EM_JS(void, aisle_sound_master, (float volume), { Module.aisleSound.master.gain.value = volume; });

}  // namespace

namespace app::web {

using namespace platform;

SoundOutput::SoundOutput() {
  rate_ = aisle_sound_open();
  open_ = rate_ > 0;
  if (!open_) return;
  // Every clip of the sound tables, made before the first frame.
  std::error_code error;
  // With the error code, a missing folder gives an empty walk instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(Content::AssetsRoot() / "sounds", error)) {
    if (entry.path().extension() == ".json") clip(entry.path().stem().string());
  }
  // Sounds recorded before the output existed are not played.
  seen_ = SoundRecord::Entries().size();
}

// Numbers run 0, 1, 2 in order of making, since each is the map's size before the insert. A name
// that is not found is not remembered, so it is looked up again next time.
int SoundOutput::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  AudioClip found = AudioClip::Find(name);
  if (!found) return -1;
  const std::vector<float> samples = front_end::SynthesiseClip(name, found.length(), rate_);
  const int id = static_cast<int>(clips_.size());
  aisle_sound_add_clip(id, samples.data(), static_cast<int>(samples.size()));
  clips_[name] = id;
  return id;
}

void SoundOutput::PlayNewSounds() {
  const auto& entries = SoundRecord::Entries();
  if (entries.size() < seen_) seen_ = 0;  // the record was cleared
  // Without audio the entries still count as seen.
  if (!open_) {
    seen_ = entries.size();
    return;
  }
  for (; seen_ < entries.size(); ++seen_) {
    const PlayedSound& sound = entries[seen_];
    if (sound.volume <= 0.0f) continue;
    const int id = clip(sound.clip);
    if (id < 0) continue;
    aisle_sound_play(id, std::min(sound.volume, 1.0f), sound.loop ? 1 : 0, sound.source.c_str(), sound.oneShot ? 0 : 1,
                     kMostVoices);
  }
}

void SoundOutput::SetMasterVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  // The initial -1 lies outside the clamped range, so the first call always reaches the page;
  // repeats of the same volume do not.
  if (!open_ || volume == master_) return;
  master_ = volume;
  aisle_sound_master(volume);
}

}  // namespace app::web
