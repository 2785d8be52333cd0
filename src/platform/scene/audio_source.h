#pragma once
// Sound: clips, the sources that play them, and the program-wide record of what was played.
//
// An AudioClip is a handle to a named sound of a known length. Content names a clip by its name
// ("Click"); the name is looked up among the clips made in code (AudioClip::Create), then as the
// file "sounds/<name>.wav" under the assets folder (its length read from the file's header, the
// file kept for the front end to play), then as "sounds/<name>.json" ({"length": seconds}: a clip
// known by its length only, which the front end plays as silence). A name that finds nothing is
// refused with the content that names it.
//
// An AudioSource plays one clip at a time as its own sound (Play, Stop: music, a jingle), which
// stops by itself at the clip's end unless `loop` is set, and any number of short cues over it
// (PlayOneShot), which take nothing away from the playing clip. Playback runs on real time, so a
// paused game (time scale 0) keeps its music. A source whose object is hidden, or that is
// disabled, stops and cannot play; it plays its clip on being shown when `playOnAwake` is set.
//
// Every sound started goes into SoundRecord with the game time, the clip's name, the volume heard
// (the source's volume x the cue's scale; 0 when the source is muted), the source object's name and
// whether it was a one-shot cue or the source's own looping or single clip.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {

class AudioClip {
 public:
  AudioClip() = default;

  // A clip made in code, known by its name from then on (replacing one of that name for later
  // look-ups). A negative length counts as 0.
  static AudioClip Create(std::string name, float lengthSeconds);
  // The clip of that name (see above); an empty handle, with the reason in `error`, when none.
  static AudioClip Find(std::string_view name, std::string* error = nullptr);
  // Forgets every clip, made in code or read from a file (tests).
  static void ClearCreated();

  const std::string& name() const;
  float length() const;
  // The sound file under the assets folder, empty for a clip known by its length only.
  const std::filesystem::path& file() const;

  explicit operator bool() const { return data_ != nullptr; }
  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

  std::string assetName() const { return name(); }
  bool loadAsset(const std::string& name, std::string& error);

 private:
  struct Data {
    std::string name;
    float length = 0.0f;
    std::filesystem::path file;
  };
  struct Table;  // every clip made in code or read from a file
  static Table& table();
  explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;
};

class AudioSource : public Component {
  AISLE_COMPONENT(AudioSource)

 public:
  AudioClip clip;
  float volume = 1.0f;  // 0 to 1
  float pitch = 1.0f;   // playback rate: 2 plays a clip in half its length
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  // Starts `clip` from its beginning (again, when it plays already). Without a clip nothing
  // happens; on a hidden or disabled source it is logged and nothing happens.
  void Play();
  void Stop();
  // One cue of `cue` at volume x volumeScale, over whatever plays.
  void PlayOneShot(const AudioClip& cue, float volumeScale = 1.0f);

  bool isPlaying() const { return playing_; }
  // Seconds into the playing clip.
  float time() const { return time_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Reflect(FieldVisitor& v) override;

 private:
  bool canPlay(std::string_view what) const;

  bool playing_ = false;
  float time_ = 0.0f;
};

struct PlayedSound {
  double time = 0.0;  // game time
  std::string clip;
  float volume = 0.0f;
  std::string source;
  bool oneShot = false;
  bool loop = false;
};

// Every sound started since the last Clear, in order.
namespace SoundRecord {
const std::vector<PlayedSound>& Entries();
void Clear();
}  // namespace SoundRecord

}  // namespace platform
