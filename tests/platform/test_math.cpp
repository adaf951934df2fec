/*
 * Pins down the conventions of the rotation and scalar helpers with values that can be worked out
 * by hand. Angles are in degrees. Rotations are judged by where they turn an axis or by the angle
 * between two quaternions, not by components, because q and -q are the same rotation. The tests
 * share no state.
 */
#include <gtest/gtest.h>

#include "platform/math.h"

using namespace platform;

namespace {
// The tolerance is absolute and per component; the default suits unit vectors, and the comparison
// in degrees passes a looser one.
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerRotatesZThenXThenY) {
  // Positive yaw turns forward towards +X; positive pitch turns forward down.
  ExpectVec(Quaternion::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
  ExpectVec(Quaternion::Euler(90, 0, 0) * Vec3::forward, Vec3::down);
  ExpectVec(Quaternion::Euler(0, 0, 90) * Vec3::right, Vec3::up);
  // Order: z first, then x, then y.
  Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
  // The rightmost factor acts on a vector first, so the z turn stands last in the product.
  EXPECT_LT(Quaternion::Angle(composed, Quaternion::Euler(20, 30, 10)), 1e-3f);
}

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
  const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30},   {350, 10, 5},    {45, 270, 180},
                           {89, 45, 0},   {271, 90, 359}, {0, 359.5f, 0},  {30, 0, 200}};
  for (const Vector3& e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    for (float c : {back.x, back.y, back.z}) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LT(c, 360.0f);
    }
    // Compares rotations rather than angles, since different triples can describe the same one.
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(back)), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  // Negative angles come back wrapped: -10 + 360 = 350.
  ExpectVec(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-2f);
}

TEST(Math, LookRotationAngleAndInterpolation) {
  Quaternion look = Quaternion::LookRotation({1, 0, 0});
  ExpectVec(look * Vec3::forward, Vec3::right);
  ExpectVec(look * Vec3::up, Vec3::up);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), look), 90.0f, 1e-3f);

  Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.5f)), 45.0f, 1e-2f);
  // Lerp takes the short way even when the second quaternion has the other sign.
  Quaternion negB(-b.x(), -b.y(), -b.z(), -b.w());
  // Blending the raw components would end 135 degrees from a instead of 45.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, negB, 0.5f)), 45.0f, 1e-2f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.0f, 1e-3f);
}

TEST(Math, ScalarHelpers) {
  // 10 - 350 = -340, and one full turn more gives the short way, 20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // halves to even
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  // Zero counts as positive here.
  EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  // 9 + 3 would overshoot, so the result stops at the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}
