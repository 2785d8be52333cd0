#include "platform/maths/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform::math {
namespace {

constexpr float kTol = 1e-4f;

void expectVec(Vec3 actual, Vec3 expected, float tolerance = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same orientation (q and -q are the same rotation).
void expectSameRotation(Quat actual, Quat expected, float toleranceDegrees = 0.01f) {
  EXPECT_LT(Angle(actual, expected), toleranceDegrees)
      << "actual euler " << EulerAngles(actual).x << "," << EulerAngles(actual).y << ","
      << EulerAngles(actual).z;
}

TEST(MathRotation, AxesFollowTheRightHandRuleInALeftHandedWorld) {
  expectVec(Rotate(AngleAxis(90, kUp), kForward), kRight);
  expectVec(Rotate(AngleAxis(90, kRight), kForward), kDown);
  expectVec(Rotate(AngleAxis(90, kForward), kRight), kUp);
  expectVec(Rotate(Euler(0, 90, 0), kForward), kRight);
  expectVec(Rotate(Euler(90, 0, 0), kForward), kDown);
  expectVec(Rotate(Euler(0, 0, 90), kRight), kUp);
  expectVec(Rotate(Euler(0, -90, 0), kForward), kLeft);
  // A zero axis is no rotation at all.
  expectSameRotation(AngleAxis(45, kZero3), Identity());
}

TEST(MathRotation, EulerAppliesZThenXThenY) {
  // x before y: pitching forward down, then yawing, still points down.
  expectVec(Rotate(Euler(90, 90, 0), kForward), kDown);
  // z before x: rolling right up, then pitching, turns it forward.
  expectVec(Rotate(Euler(90, 0, 90), kRight), kForward);
  expectSameRotation(Euler(Vec3(20, 30, 40)),
                     AngleAxis(30, kUp) * AngleAxis(20, kRight) * AngleAxis(40, kForward));
}

TEST(MathRotation, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 out;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -90, -10}, {330, 270, 350}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-89, 200, 300}, {271, 200, 300}},
      {{0, 720 + 15, 0}, {0, 15, 0}},
      {{10, 359.5f, 0.5f}, {10, 359.5f, 0.5f}},
      // A pitch beyond 90 reads back as the equivalent rotation with pitch inside (-90, 90).
      {{120, 0, 0}, {60, 180, 180}},
      // Straight down or up: only y - z (down) or y + z (up) is defined; it goes into y.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
    Vec3 read = EulerAngles(Euler(c.in));
    expectVec(read, c.out, 2e-3f);
    for (float angle : {read.x, read.y, read.z}) {
      EXPECT_GE(angle, 0.0f);
      EXPECT_LT(angle, 360.0f);
    }
    expectSameRotation(Euler(read), Euler(c.in));
  }
}

TEST(MathRotation, EulerReadBackNeverGives360ForATinyNegativeAngle) {
  Vec3 read = EulerAngles(Euler(0, -1e-6f, 0));
  EXPECT_GE(read.y, 0.0f);
  EXPECT_LT(read.y, 360.0f);
}

TEST(MathRotation, LookRotation) {
  expectSameRotation(LookRotation(kRight), Euler(0, 90, 0));
  expectSameRotation(LookRotation(Vec3(-3, 0, 0)), Euler(0, 270, 0));
  // Looking down the track and down at 45 degrees is a positive pitch.
  expectVec(EulerAngles(LookRotation(Vec3(0, -1, 1))), Vec3(45, 0, 0), 1e-3f);
  // Up taken as right rolls the view a quarter turn.
  expectVec(EulerAngles(LookRotation(kForward, kRight)), Vec3(0, 0, 270), 1e-3f);
  // The up hint only needs to be roughly up.
  expectSameRotation(LookRotation(kForward, Vec3(0, 1, 1)), Identity());
  // A zero direction is no rotation; straight up or down still looks that way.
  expectSameRotation(LookRotation(kZero3), Identity());
  expectVec(Rotate(LookRotation(kUp), kForward), kUp);
  expectVec(EulerAngles(LookRotation(kUp)), Vec3(270, 0, 0), 1e-3f);
  expectVec(Rotate(LookRotation(kDown), kForward), kDown);
  expectVec(Rotate(LookRotation(Vec3(0, 0, -2)), kForward), kBack);
}

TEST(MathRotation, FromToRotationAngleAndRotateTowards) {
  expectSameRotation(FromToRotation(kForward, kRight), Euler(0, 90, 0));
  expectVec(Rotate(FromToRotation(Vec3(0, 2, 0), Vec3(1, 1, 0)), kUp),
            Vec3(std::sqrt(0.5f), std::sqrt(0.5f), 0));
  expectVec(Rotate(FromToRotation(kForward, kBack), kForward), kBack);
  expectVec(Rotate(FromToRotation(kRight, kLeft), kRight), kLeft);
  expectSameRotation(FromToRotation(kUp, kUp), Identity());

  EXPECT_NEAR(Angle(Identity(), Euler(0, 90, 0)), 90.0f, kTol);
  EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, kTol);
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 180, 0)), 180.0f, 1e-3f);
  EXPECT_NEAR(Angle(Euler(30, 0, 0), Euler(30, 0, 0)), 0.0f, kTol);
  EXPECT_NEAR(Angle(kForward, kRight), 90.0f, kTol);
  EXPECT_NEAR(Angle(kForward, Vec3(0, 0, -5)), 180.0f, kTol);

  expectSameRotation(RotateTowards(Identity(), Euler(0, 90, 0), 30), Euler(0, 30, 0));
  expectSameRotation(RotateTowards(Identity(), Euler(0, 90, 0), 200), Euler(0, 90, 0));
  expectSameRotation(RotateTowards(Euler(0, 350, 0), Euler(0, 20, 0), 10), Euler(0, 0, 0));
}

TEST(MathRotation, NlerpAndSlerpMidpointsTheShortestWay) {
  const Quat a = Identity();
  const Quat b = Euler(0, 90, 0);
  // Both agree halfway; a quarter of the way the normalised lerp lags behind constant speed.
  expectSameRotation(Lerp(a, b, 0.5f), Euler(0, 45, 0));
  expectSameRotation(Slerp(a, b, 0.5f), Euler(0, 45, 0));
  EXPECT_NEAR(Angle(a, Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
  EXPECT_NEAR(Angle(a, Lerp(a, b, 0.25f)), 21.5982f, 1e-3f);
  EXPECT_NEAR(glm::length(Lerp(a, b, 0.25f)), 1.0f, 1e-6f);

  // The short way from 10 to 350 degrees passes through 0, not 180, whatever the sign of b.
  expectSameRotation(Slerp(Euler(0, 10, 0), Euler(0, 350, 0), 0.5f), Identity());
  expectSameRotation(Lerp(Euler(0, 10, 0), Euler(0, 350, 0), 0.5f), Identity());
  expectSameRotation(Slerp(a, -b, 0.5f), Euler(0, 45, 0));

  // Clamped versus unclamped.
  expectSameRotation(Slerp(a, Euler(0, 30, 0), 2.0f), Euler(0, 30, 0));
  expectSameRotation(Slerp(a, Euler(0, 30, 0), -1.0f), a);
  expectSameRotation(SlerpUnclamped(a, Euler(0, 30, 0), 2.0f), Euler(0, 60, 0));
  expectSameRotation(SlerpUnclamped(a, Euler(0, 30, 0), -1.0f), Euler(0, -30, 0));
  expectSameRotation(Lerp(a, b, 3.0f), b);
  expectSameRotation(Slerp(b, b, 0.3f), b);
}

TEST(MathScalar, InterpolationAndStepping) {
  EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Lerp(2, 4, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 10), 1.0f);
  EXPECT_FLOAT_EQ(InverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_FLOAT_EQ(InverseLerp(3, 3, 3), 0.0f);
  EXPECT_FLOAT_EQ(Clamp(5.0f, 0.0f, 2.0f), 2.0f);
  EXPECT_EQ(Clamp(-5, 0, 2), 0);
  EXPECT_FLOAT_EQ(Clamp01(0.3f), 0.3f);

  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3.0f);
  EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3.0f);
  EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10.0f);

  EXPECT_FLOAT_EQ(Repeat(7, 3), 1.0f);
  EXPECT_FLOAT_EQ(Repeat(-1, 3), 2.0f);
  EXPECT_FLOAT_EQ(PingPong(4, 3), 2.0f);
  EXPECT_FLOAT_EQ(PingPong(7, 3), 1.0f);
  EXPECT_FLOAT_EQ(PingPong(1, 3), 1.0f);

  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0, 540), 180.0f);
  EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(LerpAngle(10, 350, 2.0f), -10.0f);

  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(3.0f), 1.0f);
  EXPECT_EQ(Sign(-0.1f), -1.0f);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathScalar, RoundsHalfToEven) {
  struct Case {
    float in;
    int out;
  };
  const std::vector<Case> cases = {
      {0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},  {-0.5f, 0}, {-1.5f, -2},
      {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}, {7.0f, 7},  {0.49999997f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(Round(c.in), static_cast<float>(c.out)) << c.in;
  }
  EXPECT_EQ(FloorToInt(-0.5f), -1);
  EXPECT_EQ(FloorToInt(2.9f), 2);
  EXPECT_EQ(CeilToInt(-0.5f), 0);
  EXPECT_EQ(CeilToInt(2.1f), 3);
  // Out-of-range values saturate instead of wrapping.
  EXPECT_EQ(RoundToInt(1e20f), 2147483647);
  EXPECT_EQ(FloorToInt(-1e20f), -2147483647 - 1);
  EXPECT_EQ(RoundToInt(std::nanf("")), 0);
}

TEST(MathVector, LerpMoveAndLengths) {
  expectVec(Lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 0.5f), Vec3(1, 2, 3));
  expectVec(Lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 2.0f), Vec3(2, 4, 6));
  expectVec(LerpUnclamped(Vec3(0, 0, 0), Vec3(2, 4, 6), 2.0f), Vec3(4, 8, 12));
  EXPECT_FLOAT_EQ(Lerp(Vec2(0, 0), Vec2(2, 4), -1.0f).y, 0.0f);
  EXPECT_FLOAT_EQ(Distance(Vec2(0, 0), Vec2(3, 4)), 5.0f);

  expectVec(MoveTowards(Vec3(0, 0, 0), Vec3(0, 0, 10), 4), Vec3(0, 0, 4));
  expectVec(MoveTowards(Vec3(0, 0, 0), Vec3(3, 4, 0), 10), Vec3(3, 4, 0));
  EXPECT_FLOAT_EQ(Distance(Vec3(1, 1, 1), Vec3(1, 4, 5)), 5.0f);
  EXPECT_FLOAT_EQ(Magnitude(Vec3(0, 3, 4)), 5.0f);
  expectVec(Normalized(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
  expectVec(Normalized(Vec3(1e-7f, 0, 0)), kZero3);
  expectVec(ClampMagnitude(Vec3(0, 3, 4), 2.5f), Vec3(0, 1.5f, 2.0f));
  expectVec(ClampMagnitude(Vec3(0, 3, 4), 6), Vec3(0, 3, 4));
  EXPECT_FLOAT_EQ(Dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32.0f);
  // Cross of right and up is forward: z = x cross y in this world too.
  expectVec(Cross(kRight, kUp), kForward);
  expectVec(Scale(Vec3(1, 2, 3), Vec3(2, 0.5f, -1)), Vec3(2, 1, -3));
}

TEST(MathSmoothDamp, OneStepMatchesTheSpringByHand) {
  // smoothTime 1: omega 2; dt 0.1: x 0.2, decay 1 / (1 + 0.2 + 0.48*0.04 + 0.235*0.008).
  float velocity = 0;
  float position = SmoothDamp(0, 10, velocity, 1.0f, 0.1f);
  EXPECT_NEAR(position, 10.0f - 12.0f / 1.22108f, 1e-5f);
  EXPECT_NEAR(velocity, 4.0f / 1.22108f, 1e-5f);

  // maxSpeed 2 limits the change to 2 per smoothTime: as if the target were 2.
  velocity = 0;
  position = SmoothDamp(0, 10, velocity, 1.0f, 0.1f, 2.0f);
  EXPECT_NEAR(position, 2.0f - 2.4f / 1.22108f, 1e-5f);
  EXPECT_NEAR(velocity, 0.8f / 1.22108f, 1e-5f);

  // No time passing changes nothing.
  velocity = 1.5f;
  EXPECT_EQ(SmoothDamp(3, 10, velocity, 1.0f, 0.0f), 3.0f);
  EXPECT_EQ(velocity, 1.5f);
}

TEST(MathSmoothDamp, ManyStepsFollowTheCriticallyDampedCurveWithoutOvershoot) {
  // The exact spring from rest: x(t) = 10 - 10 (1 + wt) e^(-wt), v(t) = 10 w^2 t e^(-wt).
  float position = 0;
  float velocity = 0;
  for (int i = 0; i < 50; ++i) position = SmoothDamp(position, 10, velocity, 1.0f, 0.02f);
  EXPECT_NEAR(position, 10.0f - 30.0f * std::exp(-2.0f), 0.01f);
  EXPECT_NEAR(velocity, 40.0f * std::exp(-2.0f), 0.02f);

  // Coming in fast, it lands on the target and stops instead of overshooting.
  position = 0;
  velocity = 100;
  float highest = 0;
  for (int i = 0; i < 500; ++i) {
    position = SmoothDamp(position, 10, velocity, 0.3f, 0.02f);
    highest = std::max(highest, position);
  }
  EXPECT_LE(highest, 10.0f);
  EXPECT_FLOAT_EQ(position, 10.0f);

  // The vector form is the same spring along any direction.
  Vec3 vectorPosition(0);
  Vec3 vectorVelocity(0);
  float scalarPosition = 0;
  float scalarVelocity = 0;
  const Vec3 direction = Normalized(Vec3(1, 2, 2));
  for (int i = 0; i < 20; ++i) {
    vectorPosition =
        SmoothDamp(vectorPosition, direction * 10.0f, vectorVelocity, 0.5f, 0.05f, 8.0f);
    scalarPosition = SmoothDamp(scalarPosition, 10.0f, scalarVelocity, 0.5f, 0.05f, 8.0f);
  }
  expectVec(vectorPosition, direction * scalarPosition, 1e-4f);
  expectVec(vectorVelocity, direction * scalarVelocity, 1e-4f);
}

}  // namespace
}  // namespace platform::math
