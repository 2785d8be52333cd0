// A collider's world box, read again after its chain of transforms or its own fields changed,
// against the box of a fresh collider with the same fields on the same object, to the bit: on an
// object under a parent and on one without any, which keeps its box's shape while it only moves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"

namespace platform {
namespace {

// Runs every change in a scene of its own: the box is read once, one change is made, and the box
// is read again and held against that of a twin collider added just for the comparison. The twin
// has no earlier reading, so it shows what the fields and transforms give now. Comparing bytes
// tells 0 from minus zero, which == would not; going member by member leaves out any padding
// between them.
bool sameBits(const OrientedBox& a, const OrientedBox& b) {
  return std::memcmp(&a.center, &b.center, sizeof a.center) == 0 &&
         std::memcmp(&a.axes, &b.axes, sizeof a.axes) == 0 &&
         std::memcmp(&a.halfSize, &b.halfSize, sizeof a.halfSize) == 0;
}

// The order of the members matters: world comes first because the objects are made from it, and
// top comes before holder, whose initializer may use top's transform.
struct Boxed {
  World world;
  GameObject* top = world.CreateObject("Top");
  GameObject* holder;
  GameObject* other = world.CreateObject("Other");
  BoxCollider* box;

  explicit Boxed(bool underTop) : holder(world.CreateObject("Holder", underTop ? top->transform() : nullptr)) {
    box = holder->AddComponent<BoxCollider>();
    // The outermost transform of the chain gets the place and the turn, the holder itself the
    // scale. Without a parent the box's centre is at (0, 2, 10): the offset 0.5 is doubled by the
    // scale to 1 and added to the height 1, and a turn about y leaves it upright.
    Transform* turned = underTop ? top->transform() : holder->transform();
    turned->setLocalPosition(Vec3(0, 1, 10));
    turned->setLocalEulerAngles(Vec3(0, 20, 0));
    holder->transform()->setLocalScale(Vec3(1, 2, 1));
    box->center = Vec3(0, 0.5f, 0);
    box->size = Vec3(2, 1, 0.5f);
    other->transform()->setLocalPosition(Vec3(5, 0, 0));
  }
  // Copies just center and size, the two fields the cases change. The twin is destroyed before
  // returning, so the holder is left with its one box.
  OrientedBox fresh() {
    auto* twin = holder->AddComponent<BoxCollider>();
    twin->center = box->center;
    twin->size = box->size;
    OrientedBox made = twin->worldBox();
    world.DestroyImmediate(twin);
    return made;
  }
};

TEST(BoxColliderTest, AWorldBoxReadAgainFollowsItsTransformsAndFields) {
  struct Case {
    const char* what;
    std::function<void(Boxed&)> change;
  };
  // Without a parent, the changes to top touch nothing above the holder, so there the box must
  // stay as it was.
  const Case cases[] = {
      {"nothing changed", [](Boxed&) {}},
      {"the top moved", [](Boxed& b) { b.top->transform()->setLocalPosition(Vec3(0, 1, 11)); }},
      {"the top turned", [](Boxed& b) { b.top->transform()->Rotate(Vec3(0, 30, 0)); }},
      {"the holder scaled", [](Boxed& b) { b.holder->transform()->setLocalScale(Vec3(3, 1, 1)); }},
      {"the holder moved under another", [](Boxed& b) { b.holder->transform()->SetParent(b.other->transform(), false); }},
      {"the centre moved", [](Boxed& b) { b.box->center = Vec3(0, 0.25f, 0); }},
      {"the centre's zero turned to minus zero", [](Boxed& b) { b.box->center.x = -0.0f; }},
      {"the size changed", [](Boxed& b) { b.box->size = Vec3(1, 1, 1); }},
      // Each change after a move read in between: what was kept from the move must not stay.
      {"the holder moved", [](Boxed& b) { b.holder->transform()->Translate(Vec3(0.3f, -0.1f, 2)); }},
      {"the holder moved, then turned",
       [](Boxed& b) {
         b.holder->transform()->Translate(Vec3(0.3f, -0.1f, 2));
         b.box->worldBox();
         b.holder->transform()->Rotate(Vec3(5, 10, 0));
       }},
      {"the holder moved, then scaled",
       [](Boxed& b) {
         b.holder->transform()->Translate(Vec3(0, 0, 2));
         b.box->worldBox();
         // Changes the centre as well as the height: the offset of 0.5 goes from 1 to 1.25.
         b.holder->transform()->setLocalScale(Vec3(1, 2.5f, 1));
       }},
      {"the holder moved, then its centre moved",
       [](Boxed& b) {
         b.holder->transform()->Translate(Vec3(0, 0, 2));
         b.box->worldBox();
         b.box->center = Vec3(0.1f, 0.5f, 0);
       }},
      {"the holder moved, then its size changed",
       [](Boxed& b) {
         b.holder->transform()->Translate(Vec3(0, 0, 2));
         b.box->worldBox();
         b.box->size = Vec3(2, 1, 0.75f);
       }},
      {"the holder moved, then was put under another",
       [](Boxed& b) {
         b.holder->transform()->Translate(Vec3(0, 0, 2));
         b.box->worldBox();
         // With false the holder keeps its local values, so its world place changes with the
         // parent.
         b.holder->transform()->SetParent(b.other->transform(), false);
       }},
      {"the holder taken out to the top of the scene, then moved",
       [](Boxed& b) {
         // With true it keeps its world place; the move after the read is then made without a
         // parent in both scenes.
         b.holder->transform()->SetParent(nullptr, true);
         b.box->worldBox();
         b.holder->transform()->Translate(Vec3(0, 0, 2));
       }},
  };
  for (bool underTop : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (underTop ? ", under a parent" : ", without a parent"));
      Boxed b(underTop);
      EXPECT_TRUE(sameBits(b.box->worldBox(), b.fresh()));  // read once before the change
      c.change(b);
      EXPECT_TRUE(sameBits(b.box->worldBox(), b.fresh()));
      // Two reads with no change between them must agree: reading may not alter the answer.
      EXPECT_TRUE(sameBits(b.box->worldBox(), b.box->worldBox()));
    }
  }
}

}  // namespace
}  // namespace platform
