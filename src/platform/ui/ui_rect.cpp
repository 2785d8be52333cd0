#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"

namespace platform {

namespace {
// Counts the changes of elements and canvases themselves: made, destroyed, enabled or disabled
// (canvases), or given new fields (elements). See UILayoutSystem.
uint64_t elementChanges = 0;
void elementChanged() { ++elementChanges; }
}  // namespace

AISLE_REGISTER_COMPONENT(Canvas)
AISLE_REGISTER_COMPONENT(UIRect)

namespace {

Vec2 screenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// The rectangle children hang from: its size and its pivot (the origin of the children's local
// positions) as a fraction of the size.
struct Frame {
  Vec2 size{0, 0};
  Vec2 pivot{0, 0};
};

Frame frameForChildrenOf(const Transform* parent) {
  if (!parent) return {screenSize(), {0, 0}};
  const GameObject* object = parent->gameObject();
  if (const Canvas* canvas = object->GetComponent<Canvas>()) return {canvas->size(), {0.5f, 0.5f}};
  if (const UIRect* rect = object->GetComponent<UIRect>()) return {rect->size(), rect->pivot()};
  return {};
}

// local units of an element → screen pixels: screen = offset + scale * local.
struct Mapping {
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};

  Vec2 apply(Vec2 local) const { return offset + scale * local; }
  Vec2 inverse(Vec2 screen) const {
    Vec2 d = screen - offset;
    return {scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
  }
};

Mapping mappingOf(const Transform* t) {
  if (!t) return {};
  const GameObject* object = t->gameObject();
  if (const Canvas* canvas = object->GetComponent<Canvas>()) {
    float s = canvas->effectiveScale();
    return {{s, s}, screenSize() * 0.5f};
  }
  if (const UIRect* rect = object->GetComponent<UIRect>()) rect->sync();
  Mapping parent = mappingOf(t->parent());
  Vec3 position = t->localPosition();
  Vec3 scale = t->localScale();
  return {parent.scale * Vec2(scale.x, scale.y), parent.apply(Vec2(position.x, position.y))};
}

Rect2D spanning(Vec2 a, Vec2 b) {
  Vec2 lo = glm::min(a, b);
  Vec2 hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// ---- Canvas ---------------------------------------------------------------------------------

Canvas::Canvas() { elementChanged(); }

void Canvas::Reflect(FieldVisitor& v) {
  v("sortingOrder", sortingOrder);
  v("scaleMode", scaleMode);
  v("scaleFactor", scaleFactor);
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::Awake() {
  world().system<UILayoutSystem>();
  applyToTransform();
}

void Canvas::OnEnable() { elementChanged(); }

void Canvas::OnDisable() { elementChanged(); }

float Canvas::effectiveScale() const {
  constexpr float kSmallest = 1e-4f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(scaleFactor, kSmallest);
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  Vec2 screen = screenSize();
  float byWidth = std::log2(screen.x / referenceResolution.x);
  float byHeight = std::log2(screen.y / referenceResolution.y);
  return std::max(std::exp2(math::LerpUnclamped(byWidth, byHeight, math::Clamp01(matchWidthOrHeight))), kSmallest);
}

Vec2 Canvas::size() const { return screenSize() / effectiveScale(); }

Rect2D Canvas::ScreenRect() const {
  Vec2 screen = screenSize();
  return {0, 0, screen.x, screen.y};
}

void Canvas::applyToTransform() {
  Transform* t = transform();
  if (t->parent()) return;
  float s = effectiveScale();
  Vec2 center = screenSize() * 0.5f;
  // Set only when it differs, so that a canvas in place does not count as moved.
  const Vec3 position{center.x, center.y, 0};
  const Vec3 scale{s, s, s};
  if (t->localPosition() != position) t->setLocalPosition(position);
  if (t->localScale() != scale) t->setLocalScale(scale);
}

// ---- UIRect ---------------------------------------------------------------------------------

UIRect::UIRect() { elementChanged(); }

void UIRect::Reflect(FieldVisitor& v) {
  if (!gameObject()) {
    Vec2 unplaced{0, 0};
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("anchoredPosition", unplaced);
    v("sizeDelta", sizeDelta_);
    return;
  }
  // The anchored position is not stored: it is read from the Transform and written back to it.
  // The parent's rectangle is looked up once: the element's own fields do not change it.
  const bool ownCanvas = GetComponent<Canvas>() != nullptr;
  Frame frame;
  if (!ownCanvas) {
    frame = frameForChildrenOf(transform()->parent());
    place(frame.size, frame.pivot);
  }
  Vec2 current = placedLocal_ - placedOffset_;
  Vec2 seen = current;
  const Vec2 before[] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("pivot", pivot_);
  v("anchoredPosition", seen);
  v("sizeDelta", sizeDelta_);
  if (before[0] != anchorMin_ || before[1] != anchorMax_ || before[2] != pivot_ || before[3] != sizeDelta_) {
    elementChanged();
  }
  if (seen != current && !ownCanvas) {
    place(frame.size, frame.pivot);
    moveTo(seen);
  }
}

void UIRect::setAnchorMin(Vec2 a) {
  sync();
  anchorMin_ = a;
  elementChanged();
}

void UIRect::setAnchorMax(Vec2 a) {
  sync();
  anchorMax_ = a;
  elementChanged();
}

void UIRect::setAnchors(Vec2 min, Vec2 max) {
  sync();
  anchorMin_ = min;
  anchorMax_ = max;
  elementChanged();
}

void UIRect::setPivot(Vec2 p) {
  sync();
  pivot_ = p;
  elementChanged();
}

void UIRect::setSizeDelta(Vec2 s) {
  sync();
  sizeDelta_ = s;
  elementChanged();
}

void UIRect::sync() const {
  if (GetComponent<Canvas>()) return;  // a canvas places itself
  Frame frame = frameForChildrenOf(transform()->parent());
  place(frame.size, frame.pivot);
}

void UIRect::place(Vec2 parentSize, Vec2 parentPivot) const {
  Transform* t = transform();
  Transform* parent = t->parent();
  Vec2 anchorPoint = -parentPivot * parentSize + parentSize * glm::mix(anchorMin_, anchorMax_, pivot_);
  Vec3 local = t->localPosition();
  Vec2 xy(local.x, local.y);
  const Transform* placedParent = placedParent_.get();
  if (placed_) {
    bool moved = xy != placedLocal_;
    if (parent != placedParent) {
      // A new parent: an element given a new local position with it keeps that; otherwise it keeps
      // its anchored position in the new parent.
      if (!moved) xy = placedLocal_ - placedOffset_ + anchorPoint;
    } else if (!moved && anchorPoint != placedOffset_) {
      xy = placedLocal_ - placedOffset_ + anchorPoint;
    }
    if (xy.x != local.x || xy.y != local.y) t->setLocalPosition({xy.x, xy.y, local.z});
  }
  placed_ = true;
  placedLocal_ = xy;
  placedOffset_ = anchorPoint;
  if (placedParent != parent) placedParent_ = parent;
}

Vec2 UIRect::anchoredPosition() const {
  sync();
  return placedLocal_ - placedOffset_;
}

void UIRect::setAnchoredPosition(Vec2 p) {
  sync();
  if (GetComponent<Canvas>()) return;
  moveTo(p);
}

void UIRect::moveTo(Vec2 p) {
  Vec3 local = transform()->localPosition();
  placedLocal_ = p + placedOffset_;
  transform()->setLocalPosition({placedLocal_.x, placedLocal_.y, local.z});
  elementChanged();
}

Vec2 UIRect::size() const {
  if (const Canvas* own = GetComponent<Canvas>()) return own->size();
  return sizeIn(frameForChildrenOf(transform()->parent()).size);
}

void UIRect::setSize(Vec2 s) {
  if (GetComponent<Canvas>()) return;
  Frame frame = frameForChildrenOf(transform()->parent());
  setSizeDelta(s - frame.size * (anchorMax_ - anchorMin_));
}

Rect2D UIRect::rect() const {
  Vec2 s = size();
  Vec2 p = GetComponent<Canvas>() ? Vec2(0.5f, 0.5f) : pivot_;
  return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

Rect2D UIRect::ScreenRect() const {
  if (const Canvas* own = GetComponent<Canvas>()) return own->ScreenRect();
  Mapping m = mappingOf(transform());
  Rect2D r = rect();
  return spanning(m.apply(r.min()), m.apply(r.max()));
}

Vec2 UIRect::ScreenPosition() const { return mappingOf(transform()).apply({0, 0}); }

void UIRect::SetScreenPosition(Vec2 screenPoint) {
  if (GetComponent<Canvas>()) return;
  sync();
  Transform* t = transform();
  Vec2 xy = mappingOf(t->parent()).inverse(screenPoint);
  placedLocal_ = xy;
  t->setLocalPosition({xy.x, xy.y, t->localPosition().z});
  elementChanged();
}

Vec2 UIRect::LocalToScreenPoint(Vec2 local) const { return mappingOf(transform()).apply(local); }

Vec2 UIRect::ScreenToLocalPoint(Vec2 screenPoint) const { return mappingOf(transform()).inverse(screenPoint); }

Canvas* UIRect::canvas() const { return GetComponentInParent<Canvas>(); }

// ---- Layout helpers -------------------------------------------------------------------------

namespace UILayout {

Vec2 LocalToScreenPoint(const Transform& t, Vec2 local) { return mappingOf(&t).apply(local); }

Vec2 ScreenToLocalPoint(const Transform& t, Vec2 screenPoint) { return mappingOf(&t).inverse(screenPoint); }

}  // namespace UILayout

// ---- Layout system --------------------------------------------------------------------------

void UILayoutSystem::onFrameStart() {
  if (everyFrame || !unchangedSinceLayout()) {
    layOut();
  } else if (Transform::layoutMoves() != movesSeen_ || movedWhileHidden_) {
    placeMoved();
  }
}

void UILayoutSystem::onComponentDestroyed(Component& component) {
  // Every object has a Transform, and only its object's end takes it: asked first, as the most
  // common kind of component going.
  if (component.is<Transform>()) {
    ++objectsDestroyed_;
    return;
  }
  if (component.is<UIRect>() || component.is<Canvas>()) elementChanged();
}

bool UILayoutSystem::unchangedSinceLayout() {
  if (layouts_ == 0 || elementChanges != elementChangesSeen_ || Transform::layoutArrivals() != arrivalsSeen_) {
    return false;
  }
  if (Screen::width() != screenWidthSeen_ || Screen::height() != screenHeightSeen_) return false;
  // No canvas was made, destroyed, enabled or disabled since (each is an element change), so
  // every one seen is still there and active.
  for (const SeenCanvas& seen : canvasesSeen_) {
    const Canvas& c = *seen.canvas;
    if (c.scaleMode != seen.scaleMode || c.scaleFactor != seen.scaleFactor ||
        c.referenceResolution != seen.referenceResolution || c.matchWidthOrHeight != seen.matchWidthOrHeight ||
        c.transform()->localPosition() != seen.position || c.transform()->localScale() != seen.scale) {
      return false;
    }
  }
  if (GameObject::activeFlagChanges() == activeFlagChangesSeen_ && objectsDestroyed_ == objectsDestroyedSeen_) {
    return true;
  }
  for (const Ref<const GameObject>& inactive : inactiveSeen_) {
    if (!inactive || inactive->activeSelf()) return false;
  }
  activeFlagChangesSeen_ = GameObject::activeFlagChanges();
  objectsDestroyedSeen_ = objectsDestroyed_;
  return true;
}

void UILayoutSystem::placeMoved() {
  // Whether a layout would reach the element now: every object from its canvas down is active.
  const auto reached = [](const Placed& p) {
    for (const Transform* t = p.rect->transform();; t = t->parent()) {
      if (!t->gameObject()->activeSelf()) return false;
      if (t->gameObject() == p.canvas) return true;
    }
  };
  ++layouts_;
  movedWhileHidden_ = false;
  for (const Placed& p : placed_) {
    const Vec3 local = p.rect->transform()->localPosition();
    if (local.x == p.rect->placedLocal_.x && local.y == p.rect->placedLocal_.y) continue;
    if (reached(p)) {
      p.rect->place(p.parentSize, p.parentPivot);
    } else {
      movedWhileHidden_ = true;
    }
  }
  movesSeen_ = Transform::layoutMoves();
}

void UILayoutSystem::layOut() {
  ++layouts_;
  canvasesSeen_.clear();
  inactiveSeen_.clear();
  placed_.clear();
  world_.FindObjectsOfType(canvases_);
  for (Canvas* canvas : canvases_) {
    if (!canvas->isActiveAndEnabled()) continue;
    canvas->applyToTransform();
    canvasesSeen_.push_back({canvas, canvas->scaleMode, canvas->scaleFactor, canvas->referenceResolution,
                             canvas->matchWidthOrHeight, canvas->transform()->localPosition(),
                             canvas->transform()->localScale()});
    // Down the canvas's active objects, parents before children: each object's rectangle is
    // worked out once, from its parent's, and handed to its children. An inactive object and
    // everything under it wait: an element is placed the same from wherever it was last placed,
    // so it catches up at the first frame it is active again, and any query of its UIRect in
    // between brings it up to date itself.
    pending_.push_back({canvas->gameObject(), {0, 0}, {0, 0}});
    while (!pending_.empty()) {
      Pending next = pending_.back();
      pending_.pop_back();
      if (!next.object->activeSelf()) {
        inactiveSeen_.emplace_back(next.object);
        continue;
      }
      next.object->transform()->markLaidOut();
      // One look through the components for a canvas and the first element; a canvas places
      // itself, else every element is placed in order (there is rarely more than the first).
      const Canvas* ownCanvas = nullptr;
      const UIRect* ownRect = nullptr;
      size_t afterFirstRect = 0;
      const auto& components = next.object->components();
      for (size_t i = 0; i < components.size() && !ownCanvas; ++i) {
        const Component& c = *components[i];
        if (!c.alive()) continue;
        if (c.is<Canvas>()) {
          ownCanvas = static_cast<const Canvas*>(&c);
        } else if (!ownRect && c.is<UIRect>()) {
          ownRect = static_cast<const UIRect*>(&c);
          afterFirstRect = i + 1;
        }
      }
      if (!ownCanvas && ownRect) {
        ownRect->place(next.parentSize, next.parentPivot);
        placed_.push_back({ownRect, next.parentSize, next.parentPivot, canvas->gameObject()});
        for (size_t i = afterFirstRect; i < components.size(); ++i) {
          const Component& c = *components[i];
          if (c.alive() && c.is<UIRect>()) {
            static_cast<const UIRect&>(c).place(next.parentSize, next.parentPivot);
            placed_.push_back({static_cast<const UIRect*>(&c), next.parentSize, next.parentPivot, canvas->gameObject()});
          }
        }
      }
      Frame own;
      if (ownCanvas) {
        own = {ownCanvas->size(), {0.5f, 0.5f}};
      } else if (ownRect) {
        own = {ownRect->sizeIn(next.parentSize), ownRect->pivot()};
      }
      const Transform::Children& children = next.object->transform()->children();
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        pending_.push_back({(*child)->gameObject(), own.size, own.pivot});
      }
    }
  }
  // Read last: laying out moves Transforms, which counts as a change.
  elementChangesSeen_ = elementChanges;
  movesSeen_ = Transform::layoutMoves();
  movedWhileHidden_ = false;
  arrivalsSeen_ = Transform::layoutArrivals();
  activeFlagChangesSeen_ = GameObject::activeFlagChanges();
  objectsDestroyedSeen_ = objectsDestroyed_;
  screenWidthSeen_ = Screen::width();
  screenHeightSeen_ = Screen::height();
}

}  // namespace platform
