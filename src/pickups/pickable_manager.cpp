/*
 * Looks up gate and pickup templates by key in a list filled through Reflect.
 */
#include "pickups/pickable_manager.h"

namespace game {

using namespace platform;

void PickableClass::Reflect(FieldVisitor& v) {
  v("Type", Type);
  v("obj", obj);
}

void PickableManager::Reflect(FieldVisitor& v) {
  v("pickableData", pickableData);
  v("Groom", Groom);
}

GameObject* PickableManager::getPickable(PickableTypes type) const {
  for (const PickableClass& entry : pickableData) {
    // The first match ends the search even when its obj is empty, so the caller gets null.
    if (entry.Type == type) return entry.obj.get();
  }
  return nullptr;
}

AISLE_REGISTER_COMPONENT(PickableManager)

}  // namespace game
