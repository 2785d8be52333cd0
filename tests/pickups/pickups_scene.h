#pragma once
// The runner's test scene with the gate and key templates registered, and helpers for the bride's
// pile of cash.

#include <string>

#include "../runner/runner_scene.h"
#include "game_flow/fail_screen.h"
#include "pickups/cash_controller.h"
#include "pickups/pickable_manager.h"

namespace game::testing {

// The registry of the gameplay scene: the math wall's side and the flying key icon.
constexpr const char* kRegistry = R"({"name": "Pickables",
  "components": [{"type": "PickableManager", "pickableData": [
    {"Type": "Math", "obj": {"ref": "Pickables/MathSide"}},
    {"Type": "Key", "obj": {"ref": "Pickables/KeyIcon"}}]}],
  "children": [{"template": "prefabs/pickups/math_side", "name": "MathSide", "active": false},
               {"template": "prefabs/pickups/key_icon", "name": "KeyIcon", "active": false}]})";

class PickupsScene : public RunnerScene {
 protected:
  void loadWith(const std::string& objects) {
    load(SceneOptions().with(std::string(kRegistry) + (objects.empty() ? "" : "," + objects)));
  }
  CashController& cash() const { return *player->_CashController; }
  bool failShown() const { return manager->LevelFailScreen->gameObject()->activeSelf(); }
  // Places her at x on the track, keeping her distance from the start.
  void putAt(float x) {
    platform::Vec3 p = position();
    p.x = x;
    player->transform()->setPosition(p);
  }
};

}  // namespace game::testing
