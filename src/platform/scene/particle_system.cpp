/*
 * Steps the life of a particle system as a few flags and two clocks, without making any particles.
 * Play, Stop and Clear set the flags, and Update moves the clock they select: elapsed_ while
 * playing_ is set, then sinceStop_ while hasParticles_ is set, until startLifetime has passed.
 * Hiding the object drops both flags at once.
 */
#include "platform/scene/particle_system.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace platform {

AISLE_REGISTER_COMPONENT(ParticleSystem)

template <class Action>
void ParticleSystem::forSystems(bool withChildren, Action action) {
  if (!withChildren) {
    if (gameObject()->activeInHierarchy()) action(*this);
    return;
  }
  for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>()) action(*system);
}

void ParticleSystem::Play(bool withChildren) {
  forSystems(withChildren, [](ParticleSystem& s) {
    if (s.playing_) return;
    s.playing_ = true;
    s.hasParticles_ = true;
    s.elapsed_ = 0.0f;
    s.sinceStop_ = 0.0f;
    ++s.playCount_;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  forSystems(withChildren, [](ParticleSystem& s) {
    if (!s.playing_) return;
    s.playing_ = false;
    s.sinceStop_ = 0.0f;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  // A system that still plays keeps its flag, because its emission goes on.
  forSystems(withChildren, [](ParticleSystem& s) { s.hasParticles_ = s.playing_; });
}

bool ParticleSystem::IsAlive() const { return playing_ || (hasParticles_ && sinceStop_ < startLifetime); }

float ParticleSystem::time() const {
  float t = std::max(0.0f, elapsed_ - startDelay);
  // With startDelay 1, duration 5 and elapsed_ 12.5, t is 11.5 and the cycle stands at 1.5. The
  // test on duration keeps fmod from dividing by zero.
  if (loop && duration > 0.0f) return std::fmod(t, duration);
  return std::min(t, duration);
}

void ParticleSystem::OnEnable() {
  // Each system of a group plays on being shown by its own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  hasParticles_ = false;
}

void ParticleSystem::Update() {
  const Clock& clock = world().clock();
  float dt = (useUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime) * simulationSpeed;
  if (playing_) {
    elapsed_ += dt;
    if (!loop && elapsed_ >= startDelay + duration) {
      playing_ = false;
      // The part of the frame beyond the end already counts as particle life: an end at 5 reached
      // with elapsed_ 5.2 gives 0.2.
      sinceStop_ = elapsed_ - (startDelay + duration);
    }
  } else if (hasParticles_) {
    sinceStop_ += dt;
    if (sinceStop_ >= startLifetime) hasParticles_ = false;
  }
}

void ParticleSystem::Reflect(FieldVisitor& v) {
  v("duration", duration);
  v("loop", loop);
  v("playOnAwake", playOnAwake);
  v("startDelay", startDelay);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSize", startSize);
  v("startColor", startColor);
  v("rateOverTime", rateOverTime);
  v("simulationSpeed", simulationSpeed);
  v("useUnscaledTime", useUnscaledTime);
}

}  // namespace platform
