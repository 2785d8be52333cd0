#pragma once
// What a screen shows: images and text labels on UI rectangles. The front end draws them in
// drawing order (GraphicsInDrawOrder); the event system hits them with the pointer.
//
// A graphic takes its rectangle from the UIRect on its object (it adds one when it wakes without
// one). It is drawn and hit only while it is active and enabled under an active canvas. With
// raycastTarget set it catches the pointer, even when fully transparent: a clear image makes a touch
// area. Images catch the pointer by default, texts do not (a label on a button lets the press through
// to the button's image).

#include <string>
#include <vector>

#include "platform/maths/color.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class World;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  void Awake() override;

  UIRect* rectTransform() const { return GetComponent<UIRect>(); }
  // The rectangle on the screen; empty without a UIRect.
  Rect2D ScreenRect() const;
  // Whether a press at this screen point lands on this graphic.
  bool Raycast(Vec2 screenPoint) const;

 protected:
  void reflectGraphic(FieldVisitor& v);
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

}  // namespace platform

AISLE_ENUM_NAMES(platform::FillMethod, "Horizontal", "Vertical", "Radial360")

namespace platform {

class Image : public Graphic {
  AISLE_COMPONENT(Image)

 public:
  std::string sprite;  // the picture's name; empty draws the plain colour
  // Horizontal and vertical fills grow from fillOrigin 0 (left or bottom) or 1 (right or top); a
  // radial fill turns from fillOrigin 0 bottom, 1 right, 2 top or 3 left, clockwise or not.
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  void Reflect(FieldVisitor& v) override;

  // The part of the picture shown, 0..1: a value outside is stored clamped (a bar counting down
  // past zero stays empty, and reads back as 0).
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

  // The shown part of a horizontal or vertical fill on the screen (the whole rectangle for a
  // radial one, which the front end cuts itself).
  Rect2D FilledScreenRect() const;

 private:
  float fillAmount_ = 1;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

}  // namespace platform

AISLE_ENUM_NAMES(platform::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                 "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

namespace platform {

class Text : public Graphic {
  AISLE_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 40;  // in canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;

  void Reflect(FieldVisitor& v) override;
};

// Every graphic that would be drawn now, back to front: canvases by sorting order (ties in the
// order they were created), and within a canvas, parents before children and earlier siblings
// before later ones. A canvas inside another canvas is drawn as a canvas of its own.
std::vector<Graphic*> GraphicsInDrawOrder(World& world);
// The same into lists the caller keeps, so that asking each frame allocates nothing once they
// have grown: `drawn` is the answer, `canvases` room for the work.
struct DrawOrderBuffers {
  std::vector<Graphic*> drawn;
  std::vector<Canvas*> canvases;
};
void GraphicsInDrawOrder(World& world, DrawOrderBuffers& buffers);

}  // namespace platform
