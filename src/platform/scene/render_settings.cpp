/*
 * Works out how much fog hides at a distance and copies a scene's settings over those of its
 * world, where Current finds them.
 */
#include "platform/scene/render_settings.h"

#include <cmath>

#include "platform/maths/math.h"

namespace platform {

AISLE_REGISTER_COMPONENT(RenderSettingsSource)

float FogSettings::Visibility(float distance) const {
  if (!fog) return 1.0f;
  distance = std::max(0.0f, distance);
  switch (fogMode) {
    case FogMode::Linear:
      // Equal or reversed distances would divide by zero or turn the fog round, so they give a
      // hard edge at the start distance.
      if (fogEndDistance <= fogStartDistance) return distance < fogStartDistance ? 1.0f : 0.0f;
      return math::Clamp01((fogEndDistance - distance) / (fogEndDistance - fogStartDistance));
    case FogMode::Exponential:
      return math::Clamp01(std::exp(-fogDensity * distance));
    case FogMode::ExponentialSquared: {
      float d = fogDensity * distance;
      return math::Clamp01(std::exp(-d * d));
    }
  }
  return 1.0f;
}

void FogSettings::Reflect(FieldVisitor& v) {
  v("fog", fog);
  v("fogColor", fogColor);
  v("fogMode", fogMode);
  v("fogStartDistance", fogStartDistance);
  v("fogEndDistance", fogEndDistance);
  v("fogDensity", fogDensity);
  v("ambientLight", ambientLight);
  v("skybox", skybox);
}

RenderSettings& RenderSettings::Current() { return World::Current().system<RenderSettings>(); }

void RenderSettingsSource::Apply() {
  // Seen as FogSettings, the assignment replaces those fields alone; the skybox handle then shares
  // its material with the source.
  FogSettings& target = world().system<RenderSettings>();
  target = settings;
}

}  // namespace platform
