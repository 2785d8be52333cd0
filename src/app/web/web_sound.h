#pragma once
// The game's sounds in the page, through the browser's Web Audio: the same clips as on the desktop
// (clip_synthesis.h), made once into the page's audio buffers at the audio context's rate, each
// sound the game starts (SoundRecord) played at its volume, a looping clip until its source starts
// another clip of its own, and the master volume following the game's sound setting.
//
// A browser starts a page's audio only after the person has touched, clicked or typed on it: the
// page's first such gesture resumes the audio context. Until then the music is queued to begin with
// it, and the short sounds of the moment are let go rather than heard all at once later.
//
// The page keeps the count of clips started (Module.aisleSound.started) beside the context.

#include <map>
#include <string>

namespace app::web {

class SoundOutput {
 public:
  SoundOutput();  // the page's audio context and every clip; a browser without Web Audio stays silent
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Plays the sounds the game has started since the last call.
  void PlayNewSounds();
  void SetMasterVolume(float volume);

 private:
  // The page's buffer of a clip of the sound tables, made the first time it is asked for; -1 for
  // a clip the tables do not have.
  int clip(const std::string& name);

  bool open_ = false;
  int rate_ = 0;
  size_t seen_ = 0;
  std::map<std::string, int> clips_;
  float master_ = -1.0f;
};

}  // namespace app::web
