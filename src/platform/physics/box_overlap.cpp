#include "platform/physics/box_overlap.h"

#include <cmath>
#include <cstring>

namespace platform {
namespace {

// Pushing a body straight up out of a surface is preferred over a sideways push that is shorter by
// less than this, so a body sliding across the seam between two ground boxes is not caught on the
// second box's edge.
constexpr float kSeamSlop = 0.02f;
// A face pointing at least this much upward counts as ground for that preference.
constexpr float kGroundNormalY = 0.7f;
// Edge-cross-edge axes of nearly parallel edges are skipped: the face axes already decide.
constexpr float kParallelCross = 1e-6f;

// With b along the world axes (each exactly 1 on its own axis and zero on the others), the dot
// product of a vector v of numbers with b's axis J is v's component J, and the cross product of
// v with it has v's other two components in it, as the full products give them but for the sign
// of a zero. Every such value only reaches the answer through fabs, or squared, or as a term of a
// sum beside others, where a zero of either sign adds nothing: the answer is the same to the bit.
// Along an axis, a box reaches out by its half sizes times its axes' dot products with that axis.
float radius(Vec3 halfSize, float d0, float d1, float d2) {
  return halfSize.x * std::fabs(d0) + halfSize.y * std::fabs(d1) + halfSize.z * std::fabs(d2);
}

// v's dot product with b's axis J, and v's cross product with it.
template <bool kWorldAxesB>
float alongB(Vec3 v, const OrientedBox& b, int j) {
  return kWorldAxesB ? v[j] : glm::dot(v, b.axes[j]);
}
template <bool kWorldAxesB>
Vec3 acrossB(Vec3 v, const OrientedBox& b, int j) {
  if (!kWorldAxesB) return glm::cross(v, b.axes[j]);
  return j == 0 ? Vec3(0, v.z, -v.y) : j == 1 ? Vec3(-v.z, 0, v.x) : Vec3(v.y, -v.x, 0);
}

template <bool kWorldAxesB>
bool overlap(const OrientedBox& a, const OrientedBox& b, BoxPush* push) {
  Vec3 offset = a.center - b.center;
  BoxPush best{Vec3(0, 0, 0), math::kInfinity};
  BoxPush bestUp{Vec3(0, 0, 0), math::kInfinity};
  auto faceAxis = [&](Vec3 axis, float radiusA, float radiusB) {
    float distance = glm::dot(offset, axis);
    float overlap = radiusA + radiusB - std::fabs(distance);
    if (overlap <= 0) return false;
    Vec3 normal = distance < 0 ? -axis : axis;
    if (overlap < best.depth) best = BoxPush{normal, overlap};
    if (normal.y >= kGroundNormalY && overlap < bestUp.depth) bestUp = BoxPush{normal, overlap};
    return true;
  };
  // For a face normal the dot products are of two box axes, and dot(u, v) is dot(v, u) to the bit,
  // so each is worked out once: aIJ of a's axes I and J, bIJ of b's, abIJ of a's axis I with b's J.
  auto alongB = [&](Vec3 v, int j) { return platform::alongB<kWorldAxesB>(v, b, j); };
  auto acrossB = [&](Vec3 v, int j) { return platform::acrossB<kWorldAxesB>(v, b, j); };
  const Vec3 &a0 = a.axes[0], &a1 = a.axes[1], &a2 = a.axes[2];
  const Vec3 &b0 = b.axes[0], &b1 = b.axes[1], &b2 = b.axes[2];
  const float a00 = glm::dot(a0, a0), a11 = glm::dot(a1, a1), a22 = glm::dot(a2, a2);
  const float a01 = glm::dot(a0, a1), a02 = glm::dot(a0, a2), a12 = glm::dot(a1, a2);
  const float ab00 = alongB(a0, 0), ab01 = alongB(a0, 1), ab02 = alongB(a0, 2);
  const float ab10 = alongB(a1, 0), ab11 = alongB(a1, 1), ab12 = alongB(a1, 2);
  const float ab20 = alongB(a2, 0), ab21 = alongB(a2, 1), ab22 = alongB(a2, 2);
  if (!faceAxis(a0, radius(a.halfSize, a00, a01, a02), radius(b.halfSize, ab00, ab01, ab02)) ||
      !faceAxis(a1, radius(a.halfSize, a01, a11, a12), radius(b.halfSize, ab10, ab11, ab12)) ||
      !faceAxis(a2, radius(a.halfSize, a02, a12, a22), radius(b.halfSize, ab20, ab21, ab22))) {
    return false;
  }
  const float b00 = kWorldAxesB ? 1 : glm::dot(b0, b0), b11 = kWorldAxesB ? 1 : glm::dot(b1, b1),
              b22 = kWorldAxesB ? 1 : glm::dot(b2, b2);
  const float b01 = kWorldAxesB ? 0 : glm::dot(b0, b1), b02 = kWorldAxesB ? 0 : glm::dot(b0, b2),
              b12 = kWorldAxesB ? 0 : glm::dot(b1, b2);
  if (!faceAxis(b0, radius(a.halfSize, ab00, ab10, ab20), radius(b.halfSize, b00, b01, b02)) ||
      !faceAxis(b1, radius(a.halfSize, ab01, ab11, ab21), radius(b.halfSize, b01, b11, b12)) ||
      !faceAxis(b2, radius(a.halfSize, ab02, ab12, ab22), radius(b.halfSize, b02, b12, b22))) {
    return false;
  }
  for (const Vec3& edgeA : a.axes) {
    for (int j = 0; j < 3; ++j) {
      Vec3 axis = acrossB(edgeA, j);
      float length2 = glm::dot(axis, axis);
      if (length2 < kParallelCross) continue;
      axis /= std::sqrt(length2);
      float overlap = radius(a.halfSize, glm::dot(a0, axis), glm::dot(a1, axis), glm::dot(a2, axis)) +
                      radius(b.halfSize, alongB(axis, 0), alongB(axis, 1), alongB(axis, 2)) -
                      std::fabs(glm::dot(offset, axis));
      if (overlap <= 0) return false;
    }
  }
  if (push) *push = bestUp.depth <= best.depth + kSeamSlop ? bestUp : best;
  return true;
}

// The faces' part of `shape`, or its edges' part.
template <bool kWorldAxesB>
void workOutShape(const OrientedBox& a, const OrientedBox& b, BoxPairShape& shape, bool edges) {
  // As overlap() works them out, with the same pieces, in the same order, to the same bits.
  auto alongB = [&](Vec3 v, int j) { return platform::alongB<kWorldAxesB>(v, b, j); };
  auto acrossB = [&](Vec3 v, int j) { return platform::acrossB<kWorldAxesB>(v, b, j); };
  const Vec3 &a0 = a.axes[0], &a1 = a.axes[1], &a2 = a.axes[2];
  const Vec3 &b0 = b.axes[0], &b1 = b.axes[1], &b2 = b.axes[2];
  if (edges) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const int k = 3 * i + j;
        Vec3 axis = acrossB(a.axes[i], j);
        float length2 = glm::dot(axis, axis);
        shape.edgeParallel[k] = length2 < kParallelCross;
        if (shape.edgeParallel[k]) continue;
        axis /= std::sqrt(length2);
        shape.edgeAxis[k] = axis;
        shape.edgeReach[k] = radius(a.halfSize, glm::dot(a0, axis), glm::dot(a1, axis), glm::dot(a2, axis)) +
                             radius(b.halfSize, alongB(axis, 0), alongB(axis, 1), alongB(axis, 2));
      }
    }
    shape.edgesKnown = true;
    return;
  }
  const float a00 = glm::dot(a0, a0), a11 = glm::dot(a1, a1), a22 = glm::dot(a2, a2);
  const float a01 = glm::dot(a0, a1), a02 = glm::dot(a0, a2), a12 = glm::dot(a1, a2);
  const float ab00 = alongB(a0, 0), ab01 = alongB(a0, 1), ab02 = alongB(a0, 2);
  const float ab10 = alongB(a1, 0), ab11 = alongB(a1, 1), ab12 = alongB(a1, 2);
  const float ab20 = alongB(a2, 0), ab21 = alongB(a2, 1), ab22 = alongB(a2, 2);
  const float b00 = kWorldAxesB ? 1 : glm::dot(b0, b0), b11 = kWorldAxesB ? 1 : glm::dot(b1, b1),
              b22 = kWorldAxesB ? 1 : glm::dot(b2, b2);
  const float b01 = kWorldAxesB ? 0 : glm::dot(b0, b1), b02 = kWorldAxesB ? 0 : glm::dot(b0, b2),
              b12 = kWorldAxesB ? 0 : glm::dot(b1, b2);
  shape.faceReach[0] = radius(a.halfSize, a00, a01, a02) + radius(b.halfSize, ab00, ab01, ab02);
  shape.faceReach[1] = radius(a.halfSize, a01, a11, a12) + radius(b.halfSize, ab10, ab11, ab12);
  shape.faceReach[2] = radius(a.halfSize, a02, a12, a22) + radius(b.halfSize, ab20, ab21, ab22);
  shape.faceReach[3] = radius(a.halfSize, ab00, ab10, ab20) + radius(b.halfSize, b00, b01, b02);
  shape.faceReach[4] = radius(a.halfSize, ab01, ab11, ab21) + radius(b.halfSize, b01, b11, b12);
  shape.faceReach[5] = radius(a.halfSize, ab02, ab12, ab22) + radius(b.halfSize, b02, b12, b22);
}

template <class T>
bool sameBits(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

bool alongWorldAxes(const OrientedBox& box) {
  return box.axes[0] == Vec3(1, 0, 0) && box.axes[1] == Vec3(0, 1, 0) && box.axes[2] == Vec3(0, 0, 1);
}

// A sum of numbers is a number; one of them infinite or no number makes the sum so (a sum of
// finite ones that overflows only sends the test the long way).
bool finiteAxes(const OrientedBox& box) {
  const Vec3 sum = box.axes[0] + box.axes[1] + box.axes[2];
  return std::isfinite(sum.x + sum.y + sum.z);
}

}  // namespace

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b, BoxPush* push) {
  // The shortcut needs a's axes to be numbers: a product with a zero is then a zero.
  if (alongWorldAxes(b) && finiteAxes(a)) return overlap<true>(a, b, push);
  return overlap<false>(a, b, push);
}

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b, BoxPush* push, BoxPairShape& shape) {
  // The edges' part is worked out only once the faces found no gap: boxes tried while they are still
  // apart, as a falling note is, mostly show one between faces.
  auto workOut = [&](bool edges) {
    if (alongWorldAxes(b) && finiteAxes(a)) {
      workOutShape<true>(a, b, shape, edges);
    } else {
      workOutShape<false>(a, b, shape, edges);
    }
  };
  if (!shape.known || !sameBits(shape.axesA, a.axes) || !sameBits(shape.halfSizeA, a.halfSize) ||
      !sameBits(shape.axesB, b.axes) || !sameBits(shape.halfSizeB, b.halfSize)) {
    workOut(false);
    std::memcpy(shape.axesA, a.axes, sizeof a.axes);
    shape.halfSizeA = a.halfSize;
    std::memcpy(shape.axesB, b.axes, sizeof b.axes);
    shape.halfSizeB = b.halfSize;
    shape.known = true;
    shape.edgesKnown = false;
  }
  const Vec3 offset = a.center - b.center;
  auto faceNormal = [&](int k) -> const Vec3& { return k < 3 ? a.axes[k] : b.axes[k - 3]; };
  // A gap along any axis is the answer, whichever axis shows it first, and nothing else comes of a
  // test that finds one: the face normal that showed the last gap (a note falling past a box shows
  // the same one step after step) is tried first, as the tests in order would try it.
  if (shape.lastGap >= 0 &&
      shape.faceReach[shape.lastGap] - std::fabs(glm::dot(offset, faceNormal(shape.lastGap))) <= 0) {
    return false;
  }
  // The tests along the axes, in overlap()'s order.
  BoxPush best{Vec3(0, 0, 0), math::kInfinity};
  BoxPush bestUp{Vec3(0, 0, 0), math::kInfinity};
  auto faceAxis = [&](int k) {
    const Vec3& axis = faceNormal(k);
    float distance = glm::dot(offset, axis);
    float overlap = shape.faceReach[k] - std::fabs(distance);
    if (overlap <= 0) {
      shape.lastGap = k;
      return false;
    }
    Vec3 normal = distance < 0 ? -axis : axis;
    if (overlap < best.depth) best = BoxPush{normal, overlap};
    if (normal.y >= kGroundNormalY && overlap < bestUp.depth) bestUp = BoxPush{normal, overlap};
    return true;
  };
  if (!faceAxis(0) || !faceAxis(1) || !faceAxis(2) || !faceAxis(3) || !faceAxis(4) || !faceAxis(5)) return false;
  if (!shape.edgesKnown) workOut(true);
  for (int k = 0; k < 9; ++k) {
    if (shape.edgeParallel[k]) continue;
    if (shape.edgeReach[k] - std::fabs(glm::dot(offset, shape.edgeAxis[k])) <= 0) return false;
  }
  if (push) *push = bestUp.depth <= best.depth + kSeamSlop ? bestUp : best;
  return true;
}

bool BoxesOverlapInFull(const OrientedBox& a, const OrientedBox& b, BoxPush* push) {
  return overlap<false>(a, b, push);
}

}  // namespace platform
