#pragma once
// Particle systems, simulated as far as the game can see them: whether a system plays, for how
// long, and what its particles start as. The front end draws the particles from these settings.
//
// Play starts the system from the beginning when it is not playing (and does nothing while it
// plays); it emits for `duration` seconds after `startDelay` and then stops by itself, unless it
// loops. Its particles live `startLifetime` seconds more, so IsAlive stays true that long after
// the emission ends. Stop ends the emission (particles live on), Clear removes the particles.
// Play, Stop and Clear act on the systems of the object's active children too unless told
// otherwise, as engines do; a system on a hidden object does not play. A system plays on its own
// when its object is shown with `playOnAwake` set, and stops and clears when its object is hidden.
// Time is game time (real time with `useUnscaledTime`), scaled by `simulationSpeed`.

#include <cstdint>

#include "platform/maths/color.h"
#include "platform/core/component.h"

namespace platform {

class ParticleSystem : public Component {
  AISLE_COMPONENT(ParticleSystem)

 public:
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::White();
  float rateOverTime = 10.0f;  // particles per second while emitting
  float simulationSpeed = 1.0f;
  bool useUnscaledTime = false;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && elapsed_ >= startDelay; }
  bool isStopped() const { return !playing_ && !IsAlive(); }
  bool IsAlive() const;
  // Seconds into the current cycle of the emission (0 to duration).
  float time() const;
  // How many times Play started this system.
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Reflect(FieldVisitor& v) override;

 private:
  template <class Action>
  void forSystems(bool withChildren, Action action);

  bool playing_ = false;
  bool hasParticles_ = false;
  float elapsed_ = 0.0f;     // since Play, including the start delay
  float sinceStop_ = 0.0f;  // since the emission ended
  int playCount_ = 0;
};

}  // namespace platform
