// The overlap of two boxes, with the second along the world axes (most fixed boxes are), or with
// what was kept from the last test of the same two shapes: the shortcuts taken then must give the
// answer and the push of the test worked out in full, to the bit, over boxes turned every way,
// touching, apart, deep inside, and with sizes or places that are no numbers at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/maths/math.h"
#include "platform/physics/box_overlap.h"

namespace platform {
namespace {

OrientedBox turnedBox(Vec3 center, Quat turn, Vec3 halfSize) {
  OrientedBox box;
  box.center = center;
  glm::mat3 axes = glm::mat3_cast(glm::normalize(turn));
  for (int i = 0; i < 3; ++i) box.axes[i] = axes[i];
  box.halfSize = halfSize;
  return box;
}

bool samePush(const BoxPush& x, const BoxPush& y) {
  return std::memcmp(&x.normal, &y.normal, sizeof x.normal) == 0 && std::memcmp(&x.depth, &y.depth, sizeof x.depth) == 0;
}

void expectSameAsInFull(const OrientedBox& a, const OrientedBox& b, BoxPairShape* kept = nullptr) {
  BoxPush quick{Vec3(7, 7, 7), 7}, full{Vec3(7, 7, 7), 7};
  const bool quickly = kept ? BoxesOverlap(a, b, &quick, *kept) : BoxesOverlap(a, b, &quick);
  ASSERT_EQ(quickly, BoxesOverlapInFull(a, b, &full));
  ASSERT_TRUE(samePush(quick, full)) << "push " << quick.normal.x << " " << quick.normal.y << " " << quick.normal.z
                                     << " by " << quick.depth << " against " << full.depth;
  ASSERT_EQ(BoxesOverlap(a, b, nullptr), quickly);
}

TEST(BoxOverlapTest, AWorldAlignedSecondBoxGivesTheFullTestsAnswerAndPush) {
  const OrientedBox ground = turnedBox(Vec3(0, -0.5f, 0), Quat(1, 0, 0, 0), Vec3(2, 0.5f, 5));
  ASSERT_TRUE(ground.axes[0] == Vec3(1, 0, 0) && ground.axes[1] == Vec3(0, 1, 0) && ground.axes[2] == Vec3(0, 0, 1));

  std::mt19937 random(20261224);
  std::uniform_real_distribution<float> unit(-1, 1), size(0.01f, 1.5f), degrees(0, 360);
  // The turns of a: any, about y only (whose axes have exact zeros), none, and a tilt of one degree
  // (the bride's on the money slide).
  auto turn = [&](int kind) {
    switch (kind) {
      case 0: return glm::normalize(Quat(unit(random), unit(random), unit(random), unit(random)));
      case 1: return math::Euler(0, degrees(random), 0);
      case 2: return Quat(1, 0, 0, 0);
      default: return math::Euler(0, degrees(random), 1);
    }
  };
  int overlapping = 0, apart = 0;
  for (int i = 0; i < 40000; ++i) {
    SCOPED_TRACE(i);
    const Vec3 halfSize(size(random), size(random) * 0.1f, size(random));
    const Quat t = turn(i % 4);
    // Around the ground's top face, where notes fall and lie, and now and then right on a face.
    Vec3 center(unit(random) * 3, unit(random) * 0.6f, unit(random) * 6);
    if (i % 7 == 0) center.y = halfSize.y;
    OrientedBox a = turnedBox(center, t, halfSize);
    expectSameAsInFull(a, ground);
    BoxPush push;
    (BoxesOverlapInFull(a, ground, &push) ? overlapping : apart)++;
  }
  EXPECT_GT(overlapping, 1000);
  EXPECT_GT(apart, 1000);
}

// A note falling onto a step, tested at every step against the same solid box with what was kept
// from the shapes of the two, and sometimes turned, resized or against another box, which must not
// be taken for the same shapes.
TEST(BoxOverlapTest, KeptShapesGiveTheFullTestsAnswerWhereverTheBoxesAre) {
  std::mt19937 random(1224);
  std::uniform_real_distribution<float> unit(-1, 1), degrees(0, 360);
  const OrientedBox solids[] = {
      turnedBox(Vec3(0, 0.15f, 0), Quat(1, 0, 0, 0), Vec3(2, 0.15f, 0.8f)),        // a step
      turnedBox(Vec3(0, 0.2f, 0.5f), math::Euler(0, 0, 1), Vec3(0.3f, 0.9f, 0.3f)),  // the bride, tilted
      turnedBox(Vec3(0.1f, 0.1f, 0), math::Euler(10, 30, 0), Vec3(1, 0.2f, 1)),     // a turned block
      turnedBox(Vec3(0, 0.15f, 0), Quat(1, 0, 0, 0), Vec3(2, 0.25f, 0.8f)),        // a higher step
  };
  BoxPairShape kept;
  for (int fall = 0; fall < 300; ++fall) {
    Vec3 halfSize(0.15f, 0.025f, 0.25f);
    Quat turn = math::Euler(0, degrees(random), fall % 3 == 0 ? 0.0f : 1.0f);
    Vec3 center(unit(random), 0.8f, unit(random) * 0.7f);
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(testing::Message() << "fall " << fall << ", step " << step);
      // Mostly the one step; now and then another box, or two steps by turns.
      const OrientedBox& solid = solids[fall % 3 == 2 ? fall / 3 % 3 : fall % 4 == 3 ? 3 * (step % 2) : 0];
      center.y -= 0.02f;
      if (step == 20 && fall % 5 == 0) turn = math::Euler(0, degrees(random), 0);
      if (step == 25 && fall % 7 == 0) halfSize.y = 0.1f;  // the note's box resized
      expectSameAsInFull(turnedBox(center, turn, halfSize), solid, &kept);
    }
  }
}

TEST(BoxOverlapTest, BoxesWithNoNumbersInThemGiveTheFullTestsAnswer) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const OrientedBox ground = turnedBox(Vec3(0, -0.5f, 0), Quat(1, 0, 0, 0), Vec3(2, 0.5f, 5));
  const OrientedBox note = turnedBox(Vec3(0.2f, 0.02f, 1), math::Euler(0, 85, 1), Vec3(0.15f, 0.025f, 0.25f));
  struct Case {
    const char* what;
    void (*spoil)(OrientedBox& a, OrientedBox& b, float inf, float nan);
  };
  const Case cases[] = {
      {"a thrown to infinity", [](OrientedBox& a, OrientedBox&, float i, float) { a.center.y = -i; }},
      {"a's place no number", [](OrientedBox& a, OrientedBox&, float, float n) { a.center.x = n; }},
      {"a's axis no number", [](OrientedBox& a, OrientedBox&, float, float n) { a.axes[1].z = n; }},
      {"a's axis infinite", [](OrientedBox& a, OrientedBox&, float i, float) { a.axes[0].x = i; }},
      {"a infinitely wide", [](OrientedBox& a, OrientedBox&, float i, float) { a.halfSize.x = i; }},
      {"b infinitely long", [](OrientedBox&, OrientedBox& b, float i, float) { b.halfSize.z = i; }},
      {"b's size no number", [](OrientedBox&, OrientedBox& b, float, float n) { b.halfSize.y = n; }},
      {"b's axes with minus zeros", [](OrientedBox&, OrientedBox& b, float, float) { b.axes[0].y = b.axes[2].x = -0.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrientedBox a = note, b = ground;
    c.spoil(a, b, inf, nan);
    expectSameAsInFull(a, b);
    BoxPairShape kept;
    expectSameAsInFull(a, b, &kept);
    expectSameAsInFull(a, b, &kept);
  }
}

}  // namespace
}  // namespace platform
