#include "platform/ui/ui_graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace platform {

AISLE_REGISTER_COMPONENT(Image)
AISLE_REGISTER_COMPONENT(Text)

void Graphic::Awake() {
  if (!GetComponent<UIRect>()) gameObject()->AddComponent<UIRect>();
}

Rect2D Graphic::ScreenRect() const {
  const UIRect* rect = rectTransform();
  return rect ? rect->ScreenRect() : Rect2D{};
}

bool Graphic::Raycast(Vec2 screenPoint) const {
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  const UIRect* rect = rectTransform();
  return rect && rect->Contains(screenPoint);
}

void Graphic::reflectGraphic(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

void Image::Reflect(FieldVisitor& v) {
  v("sprite", sprite);
  reflectGraphic(v);
  float fill = fillAmount_;
  v("fillAmount", fill);
  setFillAmount(fill);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillClockwise", fillClockwise);
}

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : math::Clamp01(amount); }

Rect2D Image::FilledScreenRect() const {
  Rect2D r = ScreenRect();
  float fill = fillAmount_;
  if (fillMethod == FillMethod::Horizontal) {
    float shown = r.width * fill;
    if (fillOrigin == 1) r.x += r.width - shown;
    r.width = shown;
  } else if (fillMethod == FillMethod::Vertical) {
    float shown = r.height * fill;
    if (fillOrigin == 1) r.y += r.height - shown;
    r.height = shown;
  }
  return r;
}

void Text::Reflect(FieldVisitor& v) {
  v("text", text);
  reflectGraphic(v);
  v("fontSize", fontSize);
  v("alignment", alignment);
}

namespace {

void collectDrawn(const Transform& t, bool isRoot, std::vector<Graphic*>& out) {
  const GameObject* object = t.gameObject();
  if (!object->activeInHierarchy()) return;
  if (!isRoot) {
    const Canvas* nested = object->GetComponent<Canvas>();
    if (nested && nested->isActiveAndEnabled()) return;  // drawn in its own turn
  }
  for (Graphic* graphic : object->GetComponents<Graphic>()) {
    if (graphic->isActiveAndEnabled()) out.push_back(graphic);
  }
  for (const Transform* child : t.children()) collectDrawn(*child, false, out);
}

}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder(World& world) {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
    if (canvas->isActiveAndEnabled()) canvases.push_back(canvas);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Graphic*> drawn;
  for (const Canvas* canvas : canvases) collectDrawn(*canvas->transform(), true, drawn);
  return drawn;
}

}  // namespace platform
