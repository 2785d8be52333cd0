#pragma once
// The game's sounds through SDL audio. Every clip of the sound tables (assets/sounds/<name>.json,
// known by name and length) is synthesised once at start-up (clip_synthesis.h); each sound
// the game starts (SoundRecord) is then played at its volume. A looping clip keeps playing until
// its source starts another clip of its own. The master volume follows the game's sound setting.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace app::front_end {

class SoundOutput {
 public:
  SoundOutput();  // opens the default audio device; without one it stays silent
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  bool open() const { return device_ != 0; }
  // Plays the sounds the game has started since the last call.
  void PlayNewSounds();
  void SetMasterVolume(float volume);

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    size_t at = 0;
    float volume = 1.0f;
    bool loop = false;
    std::string source;
  };
  static void callback(void* self, unsigned char* stream, int bytes);
  void mix(float* out, int count);
  const std::vector<float>* clip(const std::string& name);

  unsigned device_ = 0;
  int rate_ = 44100;
  size_t seen_ = 0;
  std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::mutex mutex_;  // guards voices_ and master_, shared with the audio thread
  std::vector<Voice> voices_;
  float master_ = 1.0f;
};

}  // namespace app::front_end
