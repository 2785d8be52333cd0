#pragma once
// Whether two boxes overlap, and the push that moves the first out of the second (see physics.h).

#include "platform/maths/math.h"
#include "platform/physics/box_collider.h"

namespace platform {

struct BoxPush {
  Vec3 normal{0, 0, 0};  // out of the second box, towards the first
  float depth = 0;
};

// Separating-axis test of two boxes: they overlap when no face normal of either box and no cross
// product of an edge of one with an edge of the other separates them. Boxes that only touch do not
// overlap. With `push`, an overlap also gives the shortest way to move `a` out of `b` along a face
// normal (straight up when that is nearly as short).
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b, BoxPush* push);

// The same test with every product of b's axes worked out in full, as BoxesOverlap does unless b
// lies along the world axes (most fixed boxes do), where it reads them off the other vectors: both
// give the same answer and push, to the bit.
bool BoxesOverlapInFull(const OrientedBox& a, const OrientedBox& b, BoxPush* push);

// What the test of two boxes takes from their turns and sizes alone: the axes it tests along and
// how far the two boxes reach together along each. A body that only moves (it does not turn) is
// tested against the same solid boxes step after step; what was worked out for the last two
// shapes is kept and used again while both shapes stay the same to the bit.
struct BoxPairShape {
  bool known = false;
  bool edgesKnown = false;  // the edges' part too
  Vec3 axesA[3], halfSizeA, axesB[3], halfSizeB;  // the shapes it was worked out for
  float faceReach[6] = {};                       // along a's three face normals, then b's
  Vec3 edgeAxis[9];                              // a's edge I across b's edge J at 3 I + J
  float edgeReach[9] = {};
  bool edgeParallel[9] = {};                     // nearly parallel edges: no axis to test
  int lastGap = -1;  // the face normal (a's three, then b's) that showed the last gap found, if any
};

// BoxesOverlap, with what it takes from the two shapes kept in `shape`.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b, BoxPush* push, BoxPairShape& shape);

}  // namespace platform
