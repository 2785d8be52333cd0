/*
 * Rebuilds the label each time the component is enabled, adding offset and 1 to the visible level
 * id.
 */
#include "game_flow/level_id_text.h"

#include "game_flow/game_data.h"
#include "platform/core/fields.h"
#include "platform/ui/ui_graphics.h"

namespace game {

using namespace platform;

void LevelId_Text::Reflect(FieldVisitor& v) {
  v("offset", offset);
  v("PreString", PreString);
  v("txt", txt);
}

void LevelId_Text::OnEnable() {
  // Widening offset before adding 1 keeps the largest int offset from overflowing.
  const int n = GameData::SaturatingAdd(GameData::VisibleLevelId(), static_cast<long long>(offset) + 1);
  if (txt) txt->text = Label(PreString, n);
}

std::string LevelId_Text::Label(const std::string& preString, int n) {
  return preString + (n <= 9 ? "0" : "") + std::to_string(n);
}

AISLE_REGISTER_COMPONENT(LevelId_Text)

}  // namespace game
