// A transform's world placement against the same sums worked out from the local placements of
// its chain of parents, to the bit, however the chain was changed since it was last read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// Climbs by recursion to the root and multiplies downwards, parent's matrix on the left, each
// local one being translation times rotation times scale. The root's matrix is returned as it is.
// The results are compared exactly, so regrouping these products could change the rounding and
// fail the tests.
Mat4 summed(const Transform& t) {
  Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.0f), t.localScale());
  return t.parent() ? summed(*t.parent()) * local : local;
}

// Takes the product of the local rotations alone, root first. Scale never enters, so nothing has
// to be pulled back out of a matrix.
Quat summedRotation(const Transform& t) {
  return t.parent() ? summedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// The transform's world values, read as the game reads them.
void expectSummed(const Transform& t) {
  EXPECT_EQ(t.localToWorldMatrix(), summed(t));
  // The expected inverse is taken once, of the whole summed matrix. Multiplying the inverses of
  // each level would round differently and miss an exact match.
  EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(summed(t)));
  EXPECT_EQ(t.rotation(), summedRotation(t));
}

// The world is declared first because the object initialisers below it call into it. As built, the
// leaf lies at (1, 1, 3) in the top's space: its (0.5, 0, -1) doubled by the middle's scale, plus
// the middle's (0, 1, 5).
struct Chain {
  World world;
  GameObject* top = world.CreateObject("Top");
  GameObject* middle = world.CreateObject("Middle", top->transform());
  GameObject* leaf = world.CreateObject("Leaf", middle->transform());
  GameObject* other = world.CreateObject("Other");

  Chain() {
    top->transform()->setLocalPosition(Vec3(1, 2, 3));
    top->transform()->setLocalEulerAngles(Vec3(0, 30, 0));
    middle->transform()->setLocalPosition(Vec3(0, 1, 5));
    middle->transform()->setLocalScale(Vec3(2, 2, 2));
    leaf->transform()->setLocalPosition(Vec3(0.5f, 0, -1));
    other->transform()->setLocalPosition(Vec3(-4, 0, 0));
  }
};

TEST(TransformTest, AWorldPlacementReadAgainFollowsEveryChangeOfItsChain) {
  struct Case {
    const char* what;
    std::function<void(Chain&)> change;
    // Speaks of the leaf's world position alone. A case that leaves it out gets true; turning the
    // leaf is false because its rotation changes while its position stays.
    bool movesTheLeaf = true;
  };
  const Case cases[] = {
      {"the top moved", [](Chain& c) { c.top->transform()->setLocalPosition(Vec3(7, 0, 0)); }},
      {"the top placed in the world", [](Chain& c) { c.top->transform()->setPosition(Vec3(0, 0, 9)); }},
      {"the top turned", [](Chain& c) { c.top->transform()->setLocalRotation(math::Euler(Vec3(0, 90, 0))); }},
      {"the top turned by angles", [](Chain& c) { c.top->transform()->setLocalEulerAngles(Vec3(10, 0, 0)); }},
      {"the top rotated in place", [](Chain& c) { c.top->transform()->Rotate(Vec3(0, 45, 0)); }},
      {"the top rotated in the world", [](Chain& c) { c.top->transform()->Rotate(Vec3(0, 45, 0), Space::World); }},
      {"the middle scaled", [](Chain& c) { c.middle->transform()->setLocalScale(Vec3(1, 3, 1)); }},
      {"the middle turned in the world", [](Chain& c) { c.middle->transform()->setRotation(math::Euler(Vec3(0, 0, 20))); }},
      {"the leaf turned", [](Chain& c) { c.leaf->transform()->setLocalRotation(math::Euler(Vec3(0, 60, 0))); }, false},
      {"the middle translated", [](Chain& c) { c.middle->transform()->Translate(Vec3(0, 0, 2)); }},
      {"the middle moved under another, keeping its local placement",
       [](Chain& c) { c.middle->transform()->SetParent(c.other->transform(), false); }},
      {"the middle moved under another, keeping its world placement",
       [](Chain& c) { c.middle->transform()->SetParent(c.other->transform(), true); }},
      {"the top let go of its children and moved without them",
       [](Chain& c) {
         // The leaf is expected to stay exactly where it was, so letting go must keep the middle's
         // world placement, and the move that follows must no longer reach it.
         c.top->transform()->DetachChildren();
         c.top->transform()->setLocalPosition(Vec3(7, 0, 0));
       },
       false},
      {"the top destroyed after the middle was taken from it",
       [](Chain& c) {
         // The middle has to leave first, since destroying a parent takes its children along.
         // Keeping its local placement makes it a root at (0, 1, 5), which puts the leaf at (1, 1,
         // 3) in the world.
         c.middle->transform()->SetParent(nullptr, false);
         c.world.DestroyImmediate(c.top);
       }},
      {"the top's fields written as content writes them",
       [](Chain& c) {
         GameObject* copy = Content::Instantiate(c.world, *c.other);
         // A failed assertion returns from this lambda alone; the checks in the loop below still
         // run.
         ASSERT_NE(copy, nullptr);
         c.middle->transform()->SetParent(copy->transform(), false);
         // The copy is moved after the middle hangs under it, so the leaf has to follow a parent
         // it has just been given.
         copy->transform()->setLocalPosition(Vec3(3, 3, 3));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a chain of its own, so no change carries over into the next.
    Chain chain;
    const Transform& leaf = *chain.leaf->transform();
    expectSummed(leaf);  // read once before the change
    // The middle is read as well, so that both levels have answered once and a value kept from
    // that reading would show up as stale after the change.
    expectSummed(*leaf.parent());
    const Vec3 before = leaf.position();
    c.change(chain);
    expectSummed(leaf);
    expectSummed(*leaf.parent());
    // The position is worked out as the parent's matrix applied to the local point, with 1 as the
    // fourth component so that translation counts. The matrix checks above don't read position()
    // at all.
    EXPECT_EQ(leaf.position(), Vec3(summed(*leaf.parent()) * Vec4(leaf.localPosition(), 1)));
    // Makes sure the case does what it claims: a change that had no effect would pass the
    // comparisons above without testing anything.
    if (c.movesTheLeaf) {
      EXPECT_NE(leaf.position(), before);
    } else {
      EXPECT_EQ(leaf.position(), before);
    }
  }
}

// Placing a child in the world goes through its parent's inverse, which must follow the parent
// and the parent's parent between one placement and the next.
TEST(TransformTest, AChildPlacedInTheWorldFollowsItsMovedParents) {
  Chain chain;
  Transform& leaf = *chain.leaf->transform();
  const Vec3 target(2, -1, 4);
  // Places the leaf and checks the local position this leaves it with. Were the middle a root at
  // (0, 1, 5) scaled by 2, the target (2, -1, 4) would give (1, -1, -0.5).
  const auto expectPlacedAt = [&] {
    leaf.setPosition(target);
    EXPECT_EQ(leaf.localPosition(), Vec3(glm::inverse(summed(*leaf.parent())) * Vec4(target, 1)));
  };
  // The moves pile up on one chain, so their order counts: the last one shifts the other object,
  // which affects the leaf because the move before hung the middle under it.
  const std::function<void()> moves[] = {
      [] {},  // placed twice with nothing moved in between
      [&] { chain.middle->transform()->setLocalPosition(Vec3(0, 3, 1)); },
      [&] { chain.top->transform()->setLocalEulerAngles(Vec3(0, 75, 10)); },
      [&] { chain.middle->transform()->setLocalScale(Vec3(0.5f, 4, 1)); },
      [&] { chain.middle->transform()->SetParent(chain.other->transform(), true); },
      [&] { chain.other->transform()->Translate(Vec3(1, 0, 0)); },
  };
  for (size_t i = 0; i < std::size(moves); ++i) {
    SCOPED_TRACE(i);
    // This placement uses the parent's inverse just before the move, so the one after it fails if
    // that inverse is used again unchanged.
    expectPlacedAt();
    moves[i]();
    expectPlacedAt();
  }
}

// The chain stamp of a transform grows with a change anywhere up its chain, and with nothing
// else, whichever of two siblings is read first after the change.
TEST(TransformTest, AChainStampGrowsWithItsChainAndOnlyWithIt) {
  struct Case {
    const char* what;
    std::function<void(Chain&)> change;
    bool movesTheChain;
  };
  const Case cases[] = {
      {"nothing", [](Chain&) {}, false},
      {"another transform moved", [](Chain& c) { c.other->transform()->setLocalPosition(Vec3(1, 1, 1)); }, false},
      {"an object made elsewhere", [](Chain& c) { c.world.CreateObject("Elsewhere", c.other->transform()); }, false},
      {"the top moved", [](Chain& c) { c.top->transform()->setLocalPosition(Vec3(0, 0, 1)); }, true},
      {"the middle scaled", [](Chain& c) { c.middle->transform()->setLocalScale(Vec3(3, 3, 3)); }, true},
      {"the middle moved under another", [](Chain& c) { c.middle->transform()->SetParent(c.other->transform()); }, true},
      {"the top moved under another", [](Chain& c) { c.top->transform()->SetParent(c.other->transform(), false); }, true},
  };
  for (const Case& c : cases) {
    // Leaf and sibling share the middle and the top. Reading one must not use up the news of a
    // change before the other has been asked, so both orders are tried.
    for (const bool leafFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (leafFirst ? ", the leaf read first" : ", its sibling read first"));
      Chain chain;
      const Transform* leaf = chain.leaf->transform();
      // Made before the first stamps are read, so that its creation is not taken for part of the
      // change.
      const Transform* sibling = chain.world.CreateObject("Sibling", chain.middle->transform())->transform();
      const Transform* first = leafFirst ? leaf : sibling;
      const Transform* second = leafFirst ? sibling : leaf;
      const uint64_t firstBefore = first->chainStamp();
      const uint64_t secondBefore = second->chainStamp();
      // Reading a stamp twice with nothing in between must not make it grow.
      EXPECT_EQ(first->chainStamp(), firstBefore);
      c.change(chain);
      if (c.movesTheChain) {
        // The stamp must be strictly greater, not merely different.
        EXPECT_GT(first->chainStamp(), firstBefore);
        EXPECT_GT(second->chainStamp(), secondBefore);
      } else {
        EXPECT_EQ(first->chainStamp(), firstBefore);
        EXPECT_EQ(second->chainStamp(), secondBefore);
      }
    }
  }
}

// A parent's children against a plain list of the same changes, read every way the game reads
// them: in order, backwards, by index, and each child's own place among its siblings.
TEST(TransformTest, ChildrenKeepTheirOrderWhereverOneIsTakenOutOrPutBack) {
  World world;
  Transform& pile = *world.CreateObject("Pile")->transform();
  std::vector<Transform*> expected;
  // Keeps the notes by creation number, whatever their place in the pile. Once a step below
  // destroys Note4, all[4] must not be used any more.
  std::vector<Transform*> all;
  for (int i = 0; i < 16; ++i) {
    all.push_back(world.CreateObject("Note" + std::to_string(i), &pile)->transform());
    expected.push_back(all.back());
  }
  // Takes the child at a place out of both the pile and the expected list. The pointer is fetched
  // first because erasing shifts the later entries down.
  const auto takeOut = [&](size_t place) {
    Transform* child = expected[place];
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(place));
    child->SetParent(nullptr);
    return child;
  };
  // A child put back goes to the end, wherever it stood before.
  const auto putBack = [&](Transform* child) {
    child->SetParent(&pile, false);
    expected.push_back(child);
  };
  const std::function<void()> changes[] = {
      [&] { takeOut(0); },                     // from the bottom
      [&] { takeOut(0); },
      [&] { takeOut(expected.size() - 1); },   // from the top
      [&] { takeOut(1); },                     // near the front, behind the room left there
      [&] { takeOut(expected.size() / 2); },   // the middle
      [&] { putBack(all[0]); },
      [&] { putBack(all[1]); },
      [&] {
        Transform* child = expected[2];
        // Here Note5 goes from place 2 to the front, ahead of Note2 and Note4; the next step takes
        // it out again.
        child->SetSiblingIndex(0);
        expected.erase(expected.begin() + 2);
        expected.insert(expected.begin(), child);
      },
      [&] { takeOut(0); },
      [&] {
        Transform* child = expected[0];
        child->SetAsLastSibling();
        expected.erase(expected.begin());
        expected.push_back(child);
      },
      [&] {
        Transform* child = expected[0];
        expected.erase(expected.begin());
        // This is Note4, destroyed while still a child, so the pile has to drop it without any
        // SetParent call.
        world.DestroyImmediate(child->gameObject());
      },
      [&] {  // all but one taken from the bottom, then put back: more than the room at the front
        // Ten notes leave, with Note2 staying behind, and come back in the order they were taken,
        // so Note2 ends up first.
        std::vector<Transform*> taken;
        while (expected.size() > 1) taken.push_back(takeOut(0));
        for (Transform* child : taken) putBack(child);
      },
      [&] {  // every child taken from the bottom
        while (!expected.empty()) takeOut(0);
      },
      [&] { putBack(all[5]); },
  };
  // The steps build on one another, and the pile is compared after each, so the trace names the
  // first step that went wrong.
  for (size_t step = 0; step < std::size(changes); ++step) {
    SCOPED_TRACE(step);
    changes[step]();
    ASSERT_EQ(pile.childCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(std::vector<Transform*>(pile.children().begin(), pile.children().end()), expected);
    EXPECT_EQ(std::vector<Transform*>(pile.children().rbegin(), pile.children().rend()),
              std::vector<Transform*>(expected.rbegin(), expected.rend()));
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(pile.GetChild(static_cast<int>(i)), expected[i]);
      EXPECT_EQ(expected[i]->GetSiblingIndex(), static_cast<int>(i));
    }
    // The index just past the last child gives null; with the pile emptied that is index 0.
    EXPECT_EQ(pile.GetChild(static_cast<int>(expected.size())), nullptr);
  }
}

}  // namespace
}  // namespace platform
