#include "platform/scene/audio_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/content/content.h"
#include "platform/content/json_text.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

AISLE_REGISTER_COMPONENT(AudioSource)

namespace {

// Room for the sounds of a whole level from the start (Clear keeps it), so that playing a sound
// does not grow the record.
constexpr size_t kRoomForSounds = 512;

std::vector<PlayedSound>& record() {
  static std::vector<PlayedSound> entries = [] {
    std::vector<PlayedSound> room;
    room.reserve(kRoomForSounds);
    return room;
  }();
  return entries;
}

uint32_t littleEndian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Fills `bytes` from the file at `offset`; false when the file ends or fails first.
bool readAt(int fd, uint64_t offset, unsigned char* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::pread(fd, bytes + filled, count - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<size_t>(got);
  }
  return true;
}

// The playing time of an open RIFF/WAVE file (`fd`, -1 for one that could not be opened): its
// data chunk's size over the byte rate of its format.
std::optional<float> waveLength(int fd, std::string& error) {
  std::array<unsigned char, 12> head{};
  if (fd < 0 || !readAt(fd, 0, head.data(), head.size()) ||
      std::string_view(reinterpret_cast<char*>(head.data()), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<char*>(head.data() + 8), 4) != "WAVE") {
    error = "not a WAVE file";
    return std::nullopt;
  }
  uint32_t byteRate = 0;
  uint64_t offset = head.size();
  while (true) {
    std::array<unsigned char, 8> chunk{};
    if (!readAt(fd, offset, chunk.data(), chunk.size())) break;
    std::string_view id(reinterpret_cast<char*>(chunk.data()), 4);
    uint32_t size = littleEndian(chunk.data() + 4, 4);
    if (id == "fmt ") {
      std::array<unsigned char, 16> format{};
      if (size < format.size() || !readAt(fd, offset + chunk.size(), format.data(), format.size())) break;
      byteRate = littleEndian(format.data() + 8, 4);
    } else if (id == "data") {
      if (byteRate == 0) {
        error = "the WAVE file has no format before its data";
        return std::nullopt;
      }
      return static_cast<float>(static_cast<double>(size) / byteRate);
    }
    // Chunks are padded to an even size.
    offset += chunk.size() + size + (size & 1);
  }
  error = "the WAVE file has no sound data";
  return std::nullopt;
}

// Closes a file descriptor when it goes out of scope.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

struct ClipLength {
  float length = 0.0f;
  void Reflect(FieldVisitor& v) { v("length", length); }
};

}  // namespace

// ---- AudioClip --------------------------------------------------------------------------------

struct AudioClip::Table {
  std::map<std::string, std::shared_ptr<const Data>, std::less<>> created;
  std::map<std::string, std::shared_ptr<const Data>, std::less<>> files;  // by full file path
};

AudioClip::Table& AudioClip::table() {
  static Table clips;
  return clips;
}

AudioClip AudioClip::Create(std::string name, float lengthSeconds) {
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->length = std::max(0.0f, lengthSeconds);
  table().created[data->name] = data;
  return AudioClip(std::move(data));
}

AudioClip AudioClip::Find(std::string_view name, std::string* error) {
  Table& clips = table();
  auto fail = [&](const std::string& why) {
    if (error) *error = "no audio clip '" + std::string(name) + "' (" + why + ")";
    return AudioClip();
  };
  if (auto it = clips.created.find(name); it != clips.created.end()) return AudioClip(it->second);
  if (name.empty()) return fail("no name given");
  const std::string wave = "sounds/" + std::string(name) + ".wav";
  const std::string lengthOnly = "sounds/" + std::string(name);
  // A clip read before is found by the text of its file's place, without making paths of it.
  const std::string waveFile = Content::AssetFile(wave);
  const std::string lengthFile = Content::AssetFile(lengthOnly + ".json");
  for (const std::string* file : {&waveFile, &lengthFile}) {
    if (auto it = clips.files.find(*file); it != clips.files.end()) return AudioClip(it->second);
  }
  auto data = std::make_shared<Data>();
  data->name = std::string(name);
  std::string cacheKey;
  // The .wav is opened straight away: most clips have none, which the failed open tells without
  // asking first. One that opens is still asked whether it is a plain file inside the assets
  // folder, and so is one that fails for another reason than not being there. It is opened without
  // waiting, so that a pipe of that name does not hold the load up before it is turned down.
  const OpenFile waveOpen{::open(waveFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  const bool waveMissing = waveOpen.fd < 0 && (errno == ENOENT || errno == ENOTDIR);
  if (!waveMissing && Content::AssetFileExists(wave)) {
    std::string why;
    std::optional<float> length = waveLength(waveOpen.fd, why);
    if (!length) return fail(wave + ": " + why);
    data->length = *length;
    data->file = waveFile;
    cacheKey = waveFile;
  } else {
    // The length file is read only from a plain file inside the assets folder, opened without
    // waiting: reading a pipe of that name would wait for a writer. A file there that cannot be
    // opened is read the usual way, for the usual error.
    const std::string lengthPath = lengthOnly + ".json";
    std::string why;
    bool missing = true;
    const std::optional<std::string> text =
        Content::IsAssetPath(lengthPath) ? JsonText::ReadPlainFile(lengthFile, why, missing) : std::nullopt;
    if (!text && missing) return fail("neither " + wave + " nor " + lengthPath + " is in the assets folder");
    ClipLength clip;
    if (auto bad = text ? Content::ReadRecordText(*text, lengthPath, clip) : Content::ReadRecordFile(lengthOnly, clip)) {
      return fail(bad->text());
    }
    if (!(clip.length >= 0.0f)) return fail(lengthOnly + ".json: length: a length is 0 or more");
    data->length = clip.length;
    cacheKey = lengthFile;
  }
  clips.files[cacheKey] = data;
  return AudioClip(std::move(data));
}

void AudioClip::ClearCreated() {
  table().created.clear();
  table().files.clear();
}

const std::string& AudioClip::name() const {
  static const std::string none;
  return data_ ? data_->name : none;
}

float AudioClip::length() const { return data_ ? data_->length : 0.0f; }

const std::filesystem::path& AudioClip::file() const {
  static const std::filesystem::path none;
  return data_ ? data_->file : none;
}

bool AudioClip::loadAsset(const std::string& name, std::string& error) {
  *this = Find(name, &error);
  return data_ != nullptr;
}

// ---- AudioSource ------------------------------------------------------------------------------

bool AudioSource::canPlay(std::string_view what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(name() + ": cannot " + std::string(what) + " on an audio source that is not shown");
  return false;
}

void AudioSource::Play() {
  if (!clip || !canPlay("play")) return;
  playing_ = true;
  time_ = 0.0f;
  record().push_back(PlayedSound{world().clock().time, clip.name(), mute ? 0.0f : volume, name(), false, loop});
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0.0f;
}

void AudioSource::PlayOneShot(const AudioClip& cue, float volumeScale) {
  if (!cue) {
    Log::Warning(name() + ": a one-shot sound without a clip");
    return;
  }
  if (!canPlay("play a one-shot sound")) return;
  record().push_back(PlayedSound{world().clock().time, cue.name(), mute ? 0.0f : volume * volumeScale, name(), true, false});
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (!playing_) return;
  time_ += world().clock().unscaledDeltaTime * std::max(0.0f, pitch);
  const float length = clip.length();
  if (time_ < length) return;
  if (loop && length > 0.0f) {
    time_ = std::fmod(time_, length);
  } else {
    Stop();
  }
}

void AudioSource::Reflect(FieldVisitor& v) {
  v("clip", clip);
  v("volume", volume);
  v("pitch", pitch);
  v("mute", mute);
  v("loop", loop);
  v("playOnAwake", playOnAwake);
}

namespace SoundRecord {
const std::vector<PlayedSound>& Entries() { return record(); }
void Clear() { record().clear(); }
}  // namespace SoundRecord

}  // namespace platform
