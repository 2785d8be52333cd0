/*
 * Shows particle effects on request and reuses their objects. Awake fills the rows' pools with
 * hidden instances. spawnParticles finds a ready row of the asked kind, gives it an instance if it
 * has none, places and plays it, then starts the timers that hide the instance and reopen the row.
 * A separate component plays fixed lists of particle systems.
 */
#include "game_flow/particle_manager.h"

#include "platform/core/game_object.h"
#include "platform/scene/particle_system.h"
#include "platform/maths/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "services/monitors/raminfo.h"

namespace game {

using namespace platform;

void ParticleClass::Reflect(FieldVisitor& v) {
  v("Type", Type);
  v("Particles", Particles);
  v("canSpawn", canSpawn);
  v("obj", obj);
}

void ParticleManager::Reflect(FieldVisitor& v) {
  v("particleData", particleData);
  v("tempParticle", tempParticle);
}

void ParticleManager::Awake() {
  becomeInstance();
  if (Raminfo::Ram() < 3.0f) return;  // no pooled effects on small devices
  for (ParticleClass& data : particleData) {
    data.pooled.clear();
    if (data.obj) continue;
    for (const Template& look : data.Particles) {
      GameObject* instance = Instantiate(look, transform());
      if (instance) instance->SetActive(false);
      // A failed instance is stored too, so that an index into pooled matches the same index in
      // Particles.
      data.pooled.emplace_back(instance);
    }
  }
}

GameObject* ParticleManager::spawnParticles(ParticleType type, Vec3 Pos, Vec3 rot, Transform* parent) {
  if (Raminfo::Ram() < 3.0f) return nullptr;  // no pooled effects on small devices

  // The first ready row wins: with two heart rows, a third request within 0.3 seconds finds none
  // and returns null.
  size_t row = 0;
  while (row < particleData.size() && !(particleData[row].Type == type && particleData[row].canSpawn)) ++row;
  if (row == particleData.size()) return nullptr;
  ParticleClass& data = particleData[row];

  // The look is drawn only while the row has no instance, so a non-looping effect keeps its first
  // look on later requests.
  if (!data.obj) {
    if (data.Particles.empty()) return nullptr;
    const size_t look = static_cast<size_t>(Random::Range(0, static_cast<int>(data.Particles.size())));
    if (look < data.pooled.size() && data.pooled[look]) {
      data.obj = data.pooled[look];
      data.pooled[look] = nullptr;
    } else {
      data.obj = Instantiate(data.Particles[look], transform());
    }
    if (!data.obj) return nullptr;
  }
  GameObject* instance = data.obj.get();

  instance->SetActive(true);
  if (parent) instance->transform()->SetParent(parent);
  if (Pos != Vec3(0)) instance->transform()->setPosition(Pos);
  if (rot != Vec3(0)) instance->transform()->setEulerAngles(rot);

  tempParticle = instance->GetComponent<ParticleSystem>();
  if (!tempParticle) tempParticle = instance->GetComponentInChildren<ParticleSystem>();
  if (tempParticle) {
    tempParticle->Play(false);
    if (tempParticle->loop) {
      data.obj = nullptr;  // a looping effect keeps running; the next request makes a new one
    } else {
      StartSequence(deactivateAfter(instance, tempParticle->duration + 2.0f));
    }
  }

  // These three kinds skip the cooldown, so their rows can fire again at once.
  if (type != ParticleType::ThumbUp && type != ParticleType::ThumbDown && type != ParticleType::genaricClouds) {
    data.canSpawn = false;
    StartSequence(coolDown(row));
  }
  return instance;
}

Sequence ParticleManager::deactivateAfter(Ref<GameObject> instance, float seconds) {
  co_await WaitForSeconds(seconds);
  // The object may be gone by the time the wait ends, so it is checked again before hiding.
  if (instance) instance->SetActive(false);
}

// Takes an index rather than a reference, which a resize of particleData during the wait could
// leave dangling.
Sequence ParticleManager::coolDown(size_t row) {
  co_await WaitForSeconds(0.3f);
  if (row < particleData.size()) particleData[row].canSpawn = true;
}

void ParticlesToPlay::Reflect(FieldVisitor& v) {
  v("particles", particles);
  v("Confitti", Confitti);
}

void ParticlesToPlay::Play() {
  for (auto& system : particles) {
    if (system) system->Play();
  }
}

void ParticlesToPlay::PlayConfitti() {
  for (auto& system : Confitti) {
    if (system) system->Play();
  }
}

AISLE_REGISTER_COMPONENT(ParticleManager)
AISLE_REGISTER_COMPONENT(ParticlesToPlay)

}  // namespace game
