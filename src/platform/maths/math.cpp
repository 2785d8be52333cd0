/*
 * Computes the engine's scalar, vector, quaternion and smoothing maths as free functions that keep
 * no state of their own. The clamped interpolations limit t and hand over to their unclamped
 * twins, while the rotation builders lean on the vector helpers, whose exact zero result for a
 * tiny vector marks a direction as unusable. Rounding and angle wrapping go through private
 * helpers working in double. The one value carried from call to call is the velocity the caller
 * owns and passes to the smoothing functions by reference.
 */
#include "platform/maths/math.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::math {
namespace {

// GLM's quaternion constructor takes w first.
Quat makeQuat(float w, float x, float y, float z) { return Quat(w, x, y, z); }

// Converts a double to int, saturating at the int range; NaN gives 0.
int saturateToInt(double v) {
  // NaN must go first: it fails both range tests below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

double roundHalfEven(double v) {
  double lower = std::floor(v);
  double fraction = v - lower;
  if (fraction > 0.5) return lower + 1.0;
  if (fraction < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// An angle in degrees wrapped into [0, 360).
float wrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  // A tiny negative angle such as -1e-9 becomes just under 360 in double and rounds to 360 as a
  // float; it is returned as 0 to stay inside the range.
  return result >= 360.0f ? 0.0f : result;
}

}  // namespace

// ---- Scalars -------------------------------------------------------------------------------

float Clamp(float v, float lo, float hi) {
  // NaN fails both comparisons and is returned as it is.
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

int Clamp(int v, int lo, int hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float v) {
  // Avoids dividing zero by zero. A reversed range needs no special case: InverseLerp(10, 0, 2.5)
  // is -7.5 / -10 = 0.75.
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning target itself makes the arrival exact, so callers can compare with ==. A negative
  // maxDelta never passes this test and steps away from target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // floor rather than truncation makes negative input wrap upwards: Repeat(-1, 3) is -1 + 3 = 2.
  // The clamp catches rounding that would land slightly outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  // One full cycle is there and back, twice the length: PingPong(4, 3) gives 3 - |4 - 3| = 2.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float a, float b) {
  float delta = Repeat(b - a, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
  // The absolute floor keeps the tolerance above zero; without it the strict comparison below
  // would call 0 and 0 different.
  float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                             std::numeric_limits<float>::min() * 8.0f);
  return std::fabs(b - a) < tolerance;
}

float Round(float v) { return static_cast<float>(roundHalfEven(v)); }

int RoundToInt(float v) { return saturateToInt(roundHalfEven(v)); }

int FloorToInt(float v) { return saturateToInt(std::floor(static_cast<double>(v))); }

int CeilToInt(float v) { return saturateToInt(std::ceil(static_cast<double>(v))); }

// ---- Vectors -------------------------------------------------------------------------------

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  Vec3 toTarget = target - current;
  float distance = Magnitude(toTarget);
  // The zero test matters for a negative maxDistanceDelta, where the first test fails and the
  // division below would be by zero.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + toTarget / distance * maxDistanceDelta;
}

float Distance(Vec3 a, Vec3 b) { return Magnitude(b - a); }

float Magnitude(Vec3 v) { return std::sqrt(SqrMagnitude(v)); }

float SqrMagnitude(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec3 Normalized(Vec3 v) {
  float length = Magnitude(v);
  // AngleAxis, LookRotation and FromToRotation compare the result with kZero3 by ==, so this must
  // stay an exact zero.
  if (length <= kEpsilon) return kZero3;
  return v / length;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float length = Magnitude(v);
  if (length <= maxLength || length == 0.0f) return v;
  return v * (maxLength / length);
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }

Vec3 Scale(Vec3 a, Vec3 b) { return a * b; }

float Angle(Vec3 from, Vec3 to) {
  float lengths = Magnitude(from) * Magnitude(to);
  if (lengths <= kEpsilon * kEpsilon) return 0.0f;
  // atan2 of |cross| and dot keeps its precision for small and near-opposite angles.
  return std::atan2(Magnitude(Cross(from, to)), Dot(from, to)) * kRad2Deg;
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

float Distance(Vec2 a, Vec2 b) { return Magnitude(b - a); }

float Magnitude(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vec2 Normalized(Vec2 v) {
  float length = Magnitude(v);
  if (length <= kEpsilon) return Vec2(0.0f);
  return v / length;
}

// ---- Rotations -----------------------------------------------------------------------------

Quat Identity() { return makeQuat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 unit = Normalized(axis);
  if (unit == kZero3) return Identity();
  // A unit quaternion holds the cosine and sine of half the angle: a quarter turn about up has w
  // and y both near 0.7071.
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return makeQuat(std::cos(half), unit.x * s, unit.y * s, unit.z * s);
}

Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Quat Euler(float x, float y, float z) {
  return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Vec3 EulerAngles(Quat q) {
  // With R = Ry(y) Rx(x) Rz(z), the matrix entries used below are
  //   m12 = -sin x,  m02 = sin y cos x,  m22 = cos y cos x,  m10 = cos x sin z,  m11 = cos x cos z.
  // Worked in double so that the read-back of a float rotation is exact to float precision.
  double w = q.w, x = q.x, y = q.y, z = q.z;
  // The matrix formulas below hold only for a unit quaternion, so any other length is divided out
  // first.
  double norm = std::sqrt(w * w + x * x + y * y + z * z);
  if (norm == 0.0) return kZero3;
  w /= norm;
  x /= norm;
  y /= norm;
  z /= norm;
  double m12 = 2.0 * (y * z - w * x);
  double m02 = 2.0 * (x * z + w * y);
  double m22 = 1.0 - 2.0 * (x * x + y * y);
  double m10 = 2.0 * (x * y + w * z);
  double m11 = 1.0 - 2.0 * (x * x + z * z);
  // This is |cos x|, never negative, so pitch lands within -90 to 90 before wrapping. Steeper
  // input reads back as an equal rotation with other angles: Euler(100, 0, 0) gives (80, 180,
  // 180).
  double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  double pitch = std::atan2(-m12, cosPitch);
  double yaw = 0.0;
  double roll = 0.0;
  // Within about 0.03 degrees of straight up or down, yaw and roll computed apart would be mostly
  // rounding noise; there only their combination is kept.
  if (cosPitch > 5e-4) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight down or up: only the sum or difference of yaw and roll is defined.
    double m00 = 1.0 - 2.0 * (y * y + z * z);
    double m01 = 2.0 * (x * y - w * z);
    // At pitch 90, m01 and m00 are the sine and cosine of y - z; at -90 they are -sin and cos of y
    // + z, hence the changed sign. Euler(90, 30, 10) reads back as (90, 20, 0).
    yaw = m12 < 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
  }
  constexpr double toDegrees = 180.0 / 3.14159265358979323846;
  return Vec3(wrapDegrees(pitch * toDegrees), wrapDegrees(yaw * toDegrees),
              wrapDegrees(roll * toDegrees));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalized(forward);
  if (f == kZero3) return Identity();
  Vec3 right = Cross(up, f);
  // Also taken for a zero up vector. It has to come before the normalize below, which would divide
  // by a length near zero.
  if (Magnitude(right) <= kEpsilon) return FromToRotation(kForward, f);
  right = glm::normalize(right);
  Vec3 trueUp = Cross(f, right);
  // The matrix columns are where x, y and z end up. trueUp is already of unit length, being the
  // cross product of two perpendicular unit vectors.
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = Normalized(from);
  Vec3 b = Normalized(to);
  if (a == kZero3 || b == kZero3) return Identity();
  float d = Dot(a, b);
  if (d < -1.0f + 1e-6f) {
    // Opposite directions: half a turn about any axis across `from`.
    Vec3 axis = Cross(kRight, a);
    // When `from` itself lies along right, that cross product vanishes, so up is used instead.
    // AngleAxis normalises the axis.
    if (Magnitude(axis) <= kEpsilon) axis = Cross(kUp, a);
    return AngleAxis(180.0f, axis);
  }
  // The quaternion halfway between identity and the full turn, normalised.
  Vec3 c = Cross(a, b);
  // 1 + cos and sin of the angle stand in the ratio of cos and sin of half of it: for 90 degrees,
  // w = 1 and a unit-long vector part normalise to 0.7071 each.
  return glm::normalize(makeQuat(1.0f + d, c.x, c.y, c.z));
}

float Angle(Quat a, Quat b) {
  Quat delta = glm::conjugate(a) * b;
  float vectorLength = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  // q and -q are the same rotation, so the sign of w is dropped; that also keeps the result at 180
  // or below.
  return 2.0f * std::atan2(vectorLength, std::fabs(delta.w)) * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The allowed share of the whole angle becomes t: 30 of 120 degrees gives 0.25.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Lerp(Quat a, Quat b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Quat LerpUnclamped(Quat a, Quat b, float t) {
  // Flipping b leaves its rotation unchanged but makes the blend take the shorter way.
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat mixed = a * (1.0f - t) + b * t;
  float length = glm::length(mixed);
  if (length <= kEpsilon) return Identity();
  return mixed / length;
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  a = glm::normalize(a);
  b = glm::normalize(b);
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations sinTheta is close to zero, and rounding could push cosTheta above
  // 1, where acos gives NaN. The sign flip must come first, so that nearly opposite quaternions
  // also end here.
  if (cosTheta > 1.0f - 1e-6f) return LerpUnclamped(a, b, t);
  float theta = std::acos(cosTheta);
  float sinTheta = std::sin(theta);
  Quat mixed = a * (std::sin((1.0f - t) * theta) / sinTheta) + b * (std::sin(t * theta) / sinTheta);
  return glm::normalize(mixed);
}

Quat Inverse(Quat q) { return glm::inverse(q); }

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

// ---- Smoothing -----------------------------------------------------------------------------

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  if (deltaTime <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A cubic approximation of exp(-x), close enough for any frame time.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // The real goal is kept for the overshoot test, because target is moved closer below when
  // maxSpeed limits the change.
  float goal = target;
  float maxChange = maxSpeed * smoothTime;
  float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  // temp needs the old velocity, so it is computed before velocity is overwritten. From 0 to 10 at
  // rest, with smoothTime 1 and deltaTime 0.5: decay is about 0.368, change and temp are both -10,
  // velocity becomes about 7.37 and output about 2.63.
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Reaching or passing the goal stops there. (Also when the step lands exactly on it, so that a
  // leftover velocity cannot carry it past on the next call.)
  if ((current <= goal && output >= goal) || (current >= goal && output <= goal)) {
    // A call that starts exactly on the goal also ends here, whatever velocity it was given.
    output = goal;
    velocity = 0.0f;
  }
  return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  if (deltaTime <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 goal = target;
  // Limiting the length rather than each component keeps the direction, so diagonal moves are no
  // faster than straight ones.
  Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 output = target + (change + temp) * decay;
  // The dot product turns non-negative once output reaches or crosses the plane through the goal
  // at right angles to the path, the counterpart of the scalar comparison.
  if (Dot(goal - current, output - goal) >= 0.0f) {
    output = goal;
    velocity = kZero3;
  }
  return output;
}

}  // namespace platform::math
