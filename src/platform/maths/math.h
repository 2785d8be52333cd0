#pragma once
// Engine maths on top of GLM. The world is left-handed: x right, y up, z forward. Angles are in
// degrees. Rotations follow the right-hand rule about their axis, so a quarter turn about +y turns
// forward into right and a quarter turn about +x turns forward into down. Euler angles apply z
// first, then x, then y: Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward), and read back each in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Length below which a vector counts as zero (normalising it gives zero, looking along it does
// nothing).
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kBack{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kZero3{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kOne3{1.0f, 1.0f, 1.0f};

inline Vec3 Up() { return kUp; }
inline Vec3 Down() { return kDown; }
inline Vec3 Forward() { return kForward; }
inline Vec3 Back() { return kBack; }
inline Vec3 Right() { return kRight; }
inline Vec3 Left() { return kLeft; }

// ---- Scalars -------------------------------------------------------------------------------

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
// t is clamped to [0, 1].
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Steps from current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference from angle a to angle b, in (-180, 180].
float DeltaAngle(float a, float b);
// Like Lerp, but the shortest way round the circle (t clamped).
float LerpAngle(float a, float b, float t);
// 1 for zero and positive values, -1 for negative ones.
float Sign(float v);
// Equal within a relative tolerance of 1e-6 (and a tiny absolute one near zero).
bool Approximately(float a, float b);
// Round to the nearest whole number, .5 to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float Round(float v);
int RoundToInt(float v);  // as Round; saturates at the int range, NaN gives 0
int FloorToInt(float v);
int CeilToInt(float v);

// ---- Vectors -------------------------------------------------------------------------------

Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
float Distance(Vec3 a, Vec3 b);
float Magnitude(Vec3 v);
float SqrMagnitude(Vec3 v);
Vec3 Normalized(Vec3 v);  // zero for a vector shorter than kEpsilon
Vec3 ClampMagnitude(Vec3 v, float maxLength);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Scale(Vec3 a, Vec3 b);  // component-wise product
// Unsigned angle between two directions in degrees, 0 when either is zero.
float Angle(Vec3 from, Vec3 to);

Vec2 Lerp(Vec2 a, Vec2 b, float t);  // t clamped
Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t);
float Distance(Vec2 a, Vec2 b);
float Magnitude(Vec2 v);
Vec2 Normalized(Vec2 v);  // zero for a vector shorter than kEpsilon

// ---- Rotations -----------------------------------------------------------------------------

Quat Identity();
Quat AngleAxis(float degrees, Vec3 axis);  // identity for a zero axis
Quat Euler(Vec3 degrees);
Quat Euler(float x, float y, float z);
// Inverse of Euler, each angle in [0, 360). Exact for pitch (x) within (-90, 90); at a pitch of
// +-90 only y - z (or y + z) is defined, and the read-back puts it all in y with z = 0.
Vec3 EulerAngles(Quat q);
// The rotation that turns forward (z) along `forward` with its up as close to `up` as possible.
// Identity for a zero forward; when forward is parallel to up, the shortest turn from z.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// The shortest rotation turning direction `from` into direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// Angle in degrees between two orientations, in [0, 180].
float Angle(Quat a, Quat b);
// Turns from `from` towards `to` by at most maxDegrees, never past it.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Normalised linear interpolation the shortest way; t clamped.
Quat Lerp(Quat a, Quat b, float t);
Quat LerpUnclamped(Quat a, Quat b, float t);
// Spherical interpolation (constant angular speed) the shortest way; t clamped.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat Inverse(Quat q);
Vec3 Rotate(Quat q, Vec3 v);

// ---- Smoothing -----------------------------------------------------------------------------

// Critically damped spring towards target: about smoothTime seconds to get there, never past
// it, the change per call limited to maxSpeed * smoothTime. `velocity` carries the spring's
// state between calls. A deltaTime of zero or less leaves everything as it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

}  // namespace math
}  // namespace platform
