/*
 * Works out which UI graphics are drawn, in what order, and where on the screen. Graphics take
 * their rectangle from the UIRect on the same object, and hit tests and partial fills build on it.
 * The draw order comes from sorting the world's enabled canvases, then walking each one's
 * Transform tree depth first into one shared list.
 */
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
  // The visitor may write to what it is given, so it gets a copy and the setter clamps the result:
  // 1.5 is stored as 1.
  float fill = fillAmount_;
  v("fillAmount", fill);
  setFillAmount(fill);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillClockwise", fillClockwise);
}

// NaN compares false with everything, so it is caught before the clamp and stored as 0.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : math::Clamp01(amount); }

Rect2D Image::FilledScreenRect() const {
  Rect2D r = ScreenRect();
  float fill = fillAmount_;
  if (fillMethod == FillMethod::Horizontal) {
    float shown = r.width * fill;
    // Keeps the right edge fixed: x 100, width 200 and fill 0.25 show 50 pixels from x 250.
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
  // The root is exempt, or a canvas would stop at itself and draw nothing. A disabled nested
  // canvas does not stop the walk, so its graphics join the outer canvas's.
  if (!isRoot) {
    const Canvas* nested = object->GetComponent<Canvas>();
    if (nested && nested->isActiveAndEnabled()) return;  // drawn in its own turn
  }
  for (const auto& c : object->components()) {
    if (!c->alive()) continue;
    if (Graphic* graphic = c->as<Graphic>(); graphic && graphic->isActiveAndEnabled()) out.push_back(graphic);
  }
  for (const Transform* child : t.children()) collectDrawn(*child, false, out);
}

}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder(World& world) {
  DrawOrderBuffers buffers;
  GraphicsInDrawOrder(world, buffers);
  // A member is not moved implicitly on return; without the move the list would be copied.
  return std::move(buffers.drawn);
}

void GraphicsInDrawOrder(World& world, DrawOrderBuffers& buffers) {
  std::vector<Canvas*>& canvases = buffers.canvases;
  world.FindObjectsOfType(canvases);
  std::erase_if(canvases, [](const Canvas* canvas) { return !canvas->isActiveAndEnabled(); });
  // By sorting order, ties kept in their order: an insertion sort of the few canvases, which
  // unlike a stable sort of the library needs no room of its own.
  for (size_t i = 1; i < canvases.size(); ++i) {
    for (size_t j = i; j > 0 && canvases[j - 1]->sortingOrder > canvases[j]->sortingOrder; --j) {
      std::swap(canvases[j - 1], canvases[j]);
    }
  }
  buffers.drawn.clear();
  for (const Canvas* canvas : canvases) collectDrawn(*canvas->transform(), true, buffers.drawn);
}

}  // namespace platform
