#pragma once
// DataVisualizer: a development component that shows the stored ad settings record and can put
// the record set up on it in place of the stored one. One per program; a duplicate destroys its
// object.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "services/ads/ads_remote_settings.h"
#include "services/common/singleton_x.h"

namespace game {

class DataVisualizer : public SingletonX<DataVisualizer, SingletonLookup::StoredOnly> {
  AISLE_COMPONENT(DataVisualizer)

 public:
  bool OverrideData_OnAwake = false;
  AdsRemoteSettings m_AdsRemoteSettings;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;

  // The record on this component replaces the stored one.
  void Override();
  // Reloads the stored record and copies it here for inspection.
  void Visualize();
};

}  // namespace game
