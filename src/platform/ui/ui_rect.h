#pragma once
// Screen layout: rectangles of UI elements under a Canvas, in screen pixels with the origin at the
// bottom-left corner and y up (as touches arrive on phones).
//
// A Canvas is the root of a screen: it covers the whole screen and scales its contents so that a
// screen authored for its reference resolution fits any screen (matching the width, the height or
// a blend of both). Its children are laid out in canvas units: pixels of the reference resolution.
//
// A UIRect places an element inside its parent's rectangle, resolution-independently:
//   anchorMin, anchorMax  corners of the parent's rectangle the element hangs from, as fractions
//                         (0, 0) = bottom-left, (1, 1) = top-right; equal anchors pin a point,
//                         different ones stretch the element with the parent
//   pivot                 the element's own reference point, as a fraction of its size
//   anchoredPosition      where the pivot sits, relative to the anchor point (the point between the
//                         two anchors at the pivot's fractions)
//   sizeDelta             the size beyond what the anchors span: with equal anchors, the size itself
// So a button 200 × 80 at 40 units from the top-right corner: anchors (1, 1), pivot (1, 1),
// anchoredPosition (-40, -40), sizeDelta (200, 80).
//
// The Transform carries the element: its local position is the pivot relative to the parent's
// pivot, in the parent's units, and its local scale scales the element (and its children) about the
// pivot. Moving the Transform moves the element; the UIRect remembers the anchored position, so when
// the parent's rectangle changes size (another screen size, a resized parent) an element whose
// Transform was not moved since keeps its place relative to its anchors. Rotations are not applied
// to UI rectangles. Under a root Canvas a UI element's world position is its pivot's screen point.
//
// An object without a UIRect between UI elements groups them without a rectangle: its children hang
// from its origin. A UIRect outside any Canvas is laid out against the screen in raw pixels.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

class World;
class UILayoutSystem;

// An axis-aligned rectangle: x, y is the bottom-left corner.
struct Rect2D {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  // Edges included.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

}  // namespace platform

AISLE_ENUM_NAMES(platform::CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")

namespace platform {

class Canvas : public Component {
  AISLE_COMPONENT(Canvas)

 public:
  Canvas();

  // Canvases with a higher sorting order are drawn later, on top of the others.
  int sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // with ConstantPixelSize
  // With ScaleWithScreenSize: the screen the canvas is authored for, and how to fit another one:
  // 0 matches the width, 1 the height, values between blend the two (geometrically).
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Screen pixels per canvas unit.
  float effectiveScale() const;
  // The canvas in canvas units (the screen divided by the scale).
  Vec2 size() const;
  Rect2D ScreenRect() const;
  // A root canvas sits at the screen's centre with its scale, so that its elements' world positions
  // are their screen points. Done when it wakes and at the start of every frame.
  void applyToTransform();
};

class UIRect : public Component {
  AISLE_COMPONENT(UIRect)

 public:
  UIRect();

  void Reflect(FieldVisitor& v) override;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 a);
  void setAnchorMax(Vec2 a);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 p);
  void setSizeDelta(Vec2 s);

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);

  // The size in the element's own units (before its scale), and a size to reach with the current
  // anchors.
  Vec2 size() const;
  void setSize(Vec2 s);
  // The rectangle in the element's own units, relative to its pivot.
  Rect2D rect() const;

  // The rectangle on the screen, in pixels, with every scale above applied.
  Rect2D ScreenRect() const;
  bool Contains(Vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
  // The pivot's screen point, and moving the element so that its pivot lands on a screen point.
  Vec2 ScreenPosition() const;
  void SetScreenPosition(Vec2 screenPoint);
  // Points in the element's own units (relative to its pivot) to and from screen points. A point of
  // an element scaled to nothing maps to the pivot.
  Vec2 LocalToScreenPoint(Vec2 local) const;
  Vec2 ScreenToLocalPoint(Vec2 screenPoint) const;

  // The canvas the element belongs to, or null.
  Canvas* canvas() const;

  // Brings the Transform up to date with the parent's rectangle (see the file comment). Every
  // query does this itself; UILayoutSystem does it for every active element at the start of a frame.
  void sync() const;

 private:
  friend class UILayoutSystem;
  // The size in a parent rectangle of the given size.
  Vec2 sizeIn(Vec2 parentSize) const { return sizeDelta_ + parentSize * (anchorMax_ - anchorMin_); }
  // sync() in a parent rectangle of the given size whose children hang from `parentPivot` (a
  // fraction of the size). Not for an element that is a canvas itself.
  void place(Vec2 parentSize, Vec2 parentPivot) const;
  // Gives a placed element that is not a canvas the anchored position `p`.
  void moveTo(Vec2 p);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};

  // The layout last applied to the Transform.
  mutable bool placed_ = false;
  mutable Vec2 placedLocal_{0, 0};
  mutable Vec2 placedOffset_{0, 0};
  mutable Ref<Transform> placedParent_;
};

namespace UILayout {

// The screen point of a point given in a transform's local units, through UI parents up to its
// canvas (or the screen, without one); and back. For elements with or without a UIRect.
Vec2 LocalToScreenPoint(const Transform& t, Vec2 local);
Vec2 ScreenToLocalPoint(const Transform& t, Vec2 screenPoint);

}  // namespace UILayout

// Keeps the Transforms of every screen up to date at the start of each frame, so that code reading
// UI world positions sees the current screen; an inactive element is brought up to date at the
// start of the first frame it is active again. Created by the first canvas that wakes.
//
// Laying out places every active element of every active canvas, but a frame starts by asking
// whether anything it reads changed since the last layout: an element or canvas made or
// destroyed, an element given new fields, a canvas enabled or disabled or its Transform moved, a
// laid-out Transform given a new parent, or a new child (Transform::layoutArrivals), the screen or a
// canvas's scaling fields, an object the last layout found inactive (and stopped at) shown. When
// none did, every element is in the same parent rectangle as at the last layout, and placing it
// changes nothing unless its Transform was moved since: so only when a laid-out Transform moved
// (Transform::layoutMoves), and then only the elements whose Transforms are not where they were
// placed, are placed again, each in the rectangle the last layout found for it. One hidden since
// waits, as it would in a layout, and is looked at again every frame until it is placed.
class UILayoutSystem : public WorldSystem {
 public:
  explicit UILayoutSystem(World& world) : world_(world) {}
  void onFrameStart() override;
  void onComponentDestroyed(Component& component) override;

  // Lays out every frame, changed or not: the layout to compare with.
  bool everyFrame = false;
  // How many frames have laid out the screens, or placed moved elements again.
  uint64_t layouts() const { return layouts_; }

 private:
  // The scaling of an active canvas, and where its Transform was, as the last layout left them.
  struct SeenCanvas {
    const Canvas* canvas;
    CanvasScaleMode scaleMode;
    float scaleFactor;
    Vec2 referenceResolution;
    float matchWidthOrHeight;
    Vec3 position;
    Vec3 scale;
  };
  // An element the last layout placed, with the rectangle it hangs from and the object of the
  // canvas it was reached from.
  struct Placed {
    const UIRect* rect;
    Vec2 parentSize;
    Vec2 parentPivot;
    const GameObject* canvas;
  };
  bool unchangedSinceLayout();
  void layOut();
  void placeMoved();

  World& world_;
  uint64_t layouts_ = 0;
  uint64_t elementChangesSeen_ = 0;
  uint64_t movesSeen_ = 0;
  bool movedWhileHidden_ = false;
  uint64_t arrivalsSeen_ = 0;
  int screenWidthSeen_ = 0;
  int screenHeightSeen_ = 0;
  std::vector<SeenCanvas> canvasesSeen_;
  std::vector<Ref<const GameObject>> inactiveSeen_;
  // The objects found inactive are looked at again only after some object's active flag changed
  // (GameObject::activeFlagChanges) or an object was destroyed since they were last looked at.
  uint64_t activeFlagChangesSeen_ = 0;
  uint64_t objectsDestroyed_ = 0;
  uint64_t objectsDestroyedSeen_ = 0;
  std::vector<Placed> placed_;
  // An object still to lay out, with the rectangle its UI elements hang from: its size, and its
  // pivot as a fraction of the size. Kept between layouts so that laying out does not allocate.
  struct Pending {
    const GameObject* object;
    Vec2 parentSize;
    Vec2 parentPivot;
  };
  std::vector<Canvas*> canvases_;
  std::vector<Pending> pending_;
};

}  // namespace platform
