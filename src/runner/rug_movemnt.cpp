/*
 * Lays a chosen picture on the rug and rolls it out toward the finish line. StartWorking dresses
 * the sprite and the roll, rewinds the roll and sets canWork; Update then advances the roll until
 * it reaches the finish line's z, and fits the sprite to the distance rolled.
 */
#include "runner/rug_movemnt.h"

#include "game_flow/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/scene/renderer.h"
#include "platform/core/transform.h"

namespace game {

using namespace platform;

void RugData::Reflect(FieldVisitor& v) { v("img", img); }

void RugMovemnt::Reflect(FieldVisitor& v) {
  v("_Data", _Data);
  v("Roll", Roll);
  v("SpriteObj", SpriteObj);
  v("width", width);
  v("spriteHeight", spriteHeight);
  v("RollSpeed", RollSpeed);
  v("canWork", canWork);
}

void RugMovemnt::StartWorking(ObjData data) {
  // An index outside _Data leaves the rug as it was.
  if (data.index < 0 || data.index >= static_cast<int>(_Data.size())) return;
  const std::string& picture = _Data[static_cast<size_t>(data.index)].img;
  if (SpriteObj) SpriteObj->sprite = picture;
  if (!Roll) return;
  if (auto* renderer = Roll->gameObject()->GetComponent<MeshRenderer>()) {
    if (Material* material = renderer->material()) material->setMainTexture(picture);
  }
  canWork = true;
  Roll->gameObject()->SetActive(true);
  // Rewinds along the track alone; the roll keeps its local x and y.
  Vec3 local = Roll->localPosition();
  local.z = 0;
  Roll->setLocalPosition(local);
}

void RugMovemnt::Update() {
  if (!Roll) return;
  GameManager* manager = GameManager::Instance();
  if (canWork && manager && manager->FinishLine) {
    if (Roll->position().z < manager->FinishLine->position().z) {
      Roll->Translate(Roll->forward() * RollSpeed, Space::Self);
    } else {
      canWork = false;
      Roll->gameObject()->SetActive(false);
    }
  }
  // The sprite is centred halfway to the roll so that it reaches from the origin to it, and its
  // length is divided by the z scale to cancel that scale. Rolled 10 at scale 2 gives centre 5 and
  // size 5; a zero scale gives length 0.
  if (SpriteObj) {
    Transform* sprite = SpriteObj->transform();
    const float rolled = Roll->localPosition().z;
    sprite->setLocalPosition(Vec3(0, spriteHeight, rolled * 0.5f));
    const float depth = sprite->localScale().z;
    SpriteObj->size = Vec2(width, depth != 0 ? rolled / depth : 0);
  }
}

AISLE_REGISTER_COMPONENT(RugMovemnt)

}  // namespace game
