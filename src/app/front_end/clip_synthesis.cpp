/*
 * Turns a clip's name and length into mono samples. The lower-cased name is tested for key words
 * in a fixed order and the first match picks the recipe: a list of notes, shaped noise or a single
 * decaying tone. Whatever the recipe, the result passes through the same closing fade before it is
 * returned.
 */
#include "app/front_end/clip_synthesis.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/maths/math.h"

namespace app::front_end {

using namespace platform;

namespace {

bool has(const std::string& name, const char* word) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(word) != std::string::npos;
}

// Equal temperament: 12 semitones double the pitch, so 0 gives 440 Hz, 12 gives 880 and -9 about
// 261.6.
float noteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

}  // namespace

std::vector<float> SynthesiseClip(const std::string& name, float lengthSeconds, int rate) {
  const float length = std::clamp(lengthSeconds, 0.05f, 60.0f);
  std::vector<float> out(static_cast<size_t>(length * static_cast<float>(rate)), 0.0f);
  const float dt = 1.0f / static_cast<float>(rate);
  // Notes played one after another over the clip, each with a quick attack and a soft decay.
  auto notes = [&](const std::vector<int>& semitones, float gain, float noteSeconds) {
    // The list repeats when the clip outlasts it: twelve notes of 0.25 s start over after 3 s.
    for (size_t i = 0; i < out.size(); ++i) {
      float t = static_cast<float>(i) * dt;
      size_t n = static_cast<size_t>(t / noteSeconds);
      int note = semitones[n % semitones.size()];
      float local = t - static_cast<float>(n) * noteSeconds;
      // The attack reaches full level after 5 ms, and the decay is down to exp(-6), about 0.0025,
      // at the note's end. Each note thus starts from zero, which hides the jump in the wave where
      // the pitch changes.
      float envelope = std::min(1.0f, local * 200.0f) * std::exp(-local * 6.0f / noteSeconds);
      float f = noteHz(note);
      float wave = std::sin(2 * math::kPi * f * t) + 0.3f * std::sin(4 * math::kPi * f * t);
      out[i] += gain * envelope * wave;
    }
  };
  if (has(name, "music")) {
    notes({3, 7, 10, 15, 10, 7, 5, 8, 12, 17, 12, 8}, 0.08f, 0.25f);
  } else if (has(name, "complete")) {
    notes({3, 7, 10, 15}, 0.35f, length / 4);
  } else if (has(name, "fail") || has(name, "fall")) {
    notes({7, 3, -2, -5}, 0.35f, length / 4);
  } else if (has(name, "cheer")) {
    // A fixed seed makes the noise identical on every call.
    unsigned seed = 12345;
    for (size_t i = 0; i < out.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      float noise = static_cast<float>((seed >> 9) & 0xffff) / 32768.0f - 1.0f;
      float t = static_cast<float>(i) * dt;
      float swell = std::sin(math::kPi * t / length);
      out[i] = 0.18f * noise * swell * (0.7f + 0.3f * std::sin(2 * math::kPi * 7.0f * t));
    }
  } else if (has(name, "click")) {
    for (size_t i = 0; i < out.size(); ++i) {
      float t = static_cast<float>(i) * dt;
      out[i] = 0.4f * std::exp(-t * 60.0f) * std::sin(2 * math::kPi * 1800.0f * t);
    }
  } else if (has(name, "bad")) {
    notes({-9, -12}, 0.35f, length / 2);
  } else {
    // Pickups and the rest: a bright blip whose pitch comes from the name, so each sounds its own.
    int base = static_cast<int>(std::hash<std::string>{}(name) % 12);
    notes({base + 12, base + 19}, 0.3f, length / 2);
  }
  // Fade the last few milliseconds so that no clip ends on a click.
  const size_t tail = std::min(out.size(), static_cast<size_t>(rate / 200));
  // Runs backwards from the last sample, which is multiplied by 0.
  for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
  return out;
}

}  // namespace app::front_end
