/*
 * Keeps a single generator behind every draw, so each result depends on the seed and on the draws
 * made before it. Integer ranges take whole 64-bit draws through rejection, while floats go
 * through UnitFromBits and use the top 24 bits. The disc and ball functions retry until a point
 * fits, so they use a varying number of draws, and OnUnitSphere scales a ball point to length one.
 */
#include "platform/maths/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::Random {
namespace {

constexpr uint64_t kDefaultSeed = 0x5EED5EED5EED5EEDull;

uint64_t splitMix64(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t rotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// xoshiro256**: small, fast, and fully specified, so draws are the same everywhere.
struct Generator {
  uint64_t s[4];

  explicit Generator(uint64_t seed) { reseed(seed); }

  void reseed(uint64_t seed) {
    uint64_t state = seed;
    // Expanding the seed through splitMix64 gives four differing words even for seed 0; xoshiro
    // would stay at zero forever from an all-zero state.
    for (uint64_t& word : s) word = splitMix64(state);
  }

  uint64_t next() {
    uint64_t result = rotateLeft(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotateLeft(s[3], 45);
    return result;
  }

  // Uniform in [0, bound) for bound > 0, without modulo bias (draws above the largest multiple
  // of bound are thrown away).
  uint64_t below(uint64_t bound) {
    // The limit is a multiple of bound, so every remainder is equally likely below it. For bound
    // 10 the maximum ends in 5, and draws from limit up are redrawn.
    uint64_t limit =
        std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % bound;
    uint64_t draw = next();
    while (draw >= limit) draw = next();
    return draw % bound;
  }
};

Generator& generator() {
  static Generator g(kDefaultSeed);
  return g;
}

}  // namespace

void Seed(uint64_t seed) { generator().reseed(seed); }

uint64_t NextBits() { return generator().next(); }

float UnitFromBits(uint64_t bits) {
  constexpr float kSteps = static_cast<float>((1u << 24) - 1u);
  return static_cast<float>(bits >> 40) / kSteps;
}

int Range(int min, int max) {
  // An empty range returns before any draw, so it leaves the sequence untouched.
  if (max <= min) return min;
  // Widened first, because max - min can overflow int, as with INT_MIN and INT_MAX.
  uint64_t width = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int>(static_cast<int64_t>(min) +
                          static_cast<int64_t>(generator().below(width)));
}

float Range(float min, float max) {
  double t = UnitFromBits(NextBits());
  double value = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
  float lo = std::min(min, max);
  float hi = std::max(min, max);
  // Rounding must not carry the result past either bound; clamp needs them in order, hence lo and
  // hi.
  return std::clamp(static_cast<float>(value), lo, hi);
}

float Value() { return UnitFromBits(NextBits()); }

Vec2 InsideUnitCircle() {
  while (true) {
    Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Vec3 InsideUnitSphere() {
  while (true) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (math::SqrMagnitude(p) <= 1.0f) return p;
  }
}

Vec3 OnUnitSphere() {
  while (true) {
    Vec3 p = InsideUnitSphere();
    float length = math::Magnitude(p);
    // Points very near the centre have a poorly defined direction.
    if (length > 1e-3f) return p / length;
  }
}

}  // namespace platform::Random
