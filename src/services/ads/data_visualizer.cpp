/*
 * Copies the ad settings record between this component and DataBase<AdsRemoteSettings>, in either
 * direction.
 */
#include "services/ads/data_visualizer.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "services/common/data_base.h"

namespace game {

AISLE_REGISTER_COMPONENT(DataVisualizer)

void DataVisualizer::Reflect(platform::FieldVisitor& v) {
  v("OverrideData_OnAwake", OverrideData_OnAwake);
  v("m_AdsRemoteSettings", m_AdsRemoteSettings);
}

void DataVisualizer::Awake() {
  // Only the surviving instance may write, so a duplicate's record never replaces the stored one.
  if (!becomeProgramWideInstance()) return;
  if (OverrideData_OnAwake) Override();
}

void DataVisualizer::Override() { DataBase<AdsRemoteSettings>::Override_Data(m_AdsRemoteSettings); }

void DataVisualizer::Visualize() {
  // Loading first shows what is stored; values edited on this component are overwritten.
  DataBase<AdsRemoteSettings>::Load();
  m_AdsRemoteSettings = DataBase<AdsRemoteSettings>::Instance();
}

}  // namespace game
