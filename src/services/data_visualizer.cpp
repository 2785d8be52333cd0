/*
 * Carries the ad settings between this component's fields and the store: Override writes them out,
 * Visualize reads them in.
 */
#include "services/data_visualizer.h"

#include "platform/fields.h"
#include "platform/world.h"
#include "services/data_base.h"

namespace game {

AISLE_REGISTER_COMPONENT(DataVisualizer)

void DataVisualizer::Reflect(platform::FieldVisitor& v) {
  v("OverrideData_OnAwake", OverrideData_OnAwake);
  v("m_AdsRemoteSettings", m_AdsRemoteSettings);
}

void DataVisualizer::Awake() {
  if (Instance && Instance.get() != this) {
    // A duplicate leaves before Override, so its settings do not replace the stored ones.
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(gameObject());
  if (OverrideData_OnAwake) Override();
}

void DataVisualizer::Override() { DataBase<AdsRemoteSettings>::Override_Data(m_AdsRemoteSettings); }

void DataVisualizer::Visualize() {
  // Loading first shows what is stored, and drops unsaved changes to the record in memory.
  DataBase<AdsRemoteSettings>::Load();
  m_AdsRemoteSettings = DataBase<AdsRemoteSettings>::Instance();
}

}  // namespace game
