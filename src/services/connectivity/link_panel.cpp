/*
 * Ties a panel to this component's enabling; progress is read at each OnEnable, so a change made
 * meanwhile shows at the next one.
 */
#include "services/connectivity/link_panel.h"

#include "game_flow/game_data.h"
#include "platform/core/fields.h"

namespace game {

AISLE_REGISTER_COMPONENT(LinkPanel)

void LinkPanel::Reflect(platform::FieldVisitor& v) { v("PanelToLink", PanelToLink); }

void LinkPanel::OnEnable() {
  if (PanelToLink) PanelToLink->SetActive(GameData::LevelNo() != 0 || GameData::SubLevelNo() != 0);
}

void LinkPanel::OnDisable() {
  if (PanelToLink) PanelToLink->SetActive(false);
}

}  // namespace game
