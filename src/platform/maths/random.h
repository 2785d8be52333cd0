#pragma once
// The program's one random number generator, for main-thread use. Seeded with Seed (the sim's
// --seed); the same seed gives the same draws on every platform: the generator is xoshiro256**
// seeded through splitmix64, and the mapping to ranges is our own. Until the first Seed call it
// runs from a fixed default seed.

#include <cstdint>

#include "platform/maths/math.h"

namespace platform::Random {

void Seed(uint64_t seed);

// Uniform integer in [min, max): the upper bound is excluded. Returns min when max <= min.
int Range(int min, int max);
// Uniform float between min and max, both ends included (the order of the bounds does not
// matter).
float Range(float min, float max);
// Uniform float in [0, 1], both ends included.
float Value();

// Uniform points inside the unit disc / ball, and on the unit sphere.
Vec2 InsideUnitCircle();
Vec3 InsideUnitSphere();
Vec3 OnUnitSphere();

// The next raw 64 bits of the generator.
uint64_t NextBits();
// Maps raw bits to [0, 1] with both ends reachable: the top 24 bits over 2^24 - 1.
float UnitFromBits(uint64_t bits);

}  // namespace platform::Random
