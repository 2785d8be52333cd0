#pragma once
// The world's render settings: fog, ambient light and the sky material. There is one set per
// world, reached as RenderSettings::Current() (the current world's) and changed by game code at
// run time ("fog start distance 35"). A scene sets its own with a RenderSettingsSource component,
// which copies its fields into the world's settings when it wakes; a scene without one keeps the
// settings the previous scene left.

#include "platform/maths/color.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/scene/material.h"
#include "platform/core/world.h"

namespace platform {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogSettings {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::Linear;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  float fogDensity = 0.01f;
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  Material skybox{"Skybox"};

  // How much of a surface's own colour is left at this distance from the camera: 1 without fog
  // or before the fog starts, down to 0 where the fog is full.
  float Visibility(float distance) const;

  void Reflect(FieldVisitor& v);
};

class RenderSettings : public WorldSystem, public FogSettings {
 public:
  explicit RenderSettings(World&) {}
  static RenderSettings& Current();
};

class RenderSettingsSource : public Component {
  AISLE_COMPONENT(RenderSettingsSource)

 public:
  FogSettings settings;

  void Awake() override { Apply(); }
  void Apply();  // copies `settings` into the world's render settings
  void Reflect(FieldVisitor& v) override { settings.Reflect(v); }
};

}  // namespace platform

AISLE_ENUM_NAMES(platform::FogMode, "Linear", "Exponential", "ExponentialSquared")
