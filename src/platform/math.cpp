/*
 * Implements the vector, scalar and rotation helpers on top of glm. Degenerate input such as a
 * zero vector mostly yields a defined result instead of a division by zero. Angles cross the
 * interface in degrees and are converted to radians only around the trigonometric calls. The angle
 * helpers build on Repeat and DeltaAngle, and Euler and eulerAngles must agree on one rotation
 * order.
 */
#include "platform/math.h"

#include <glm/gtx/quaternion.hpp>

namespace platform {

namespace Vec3 {
float Magnitude(const Vector3& v) { return glm::length(v); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
// Short vectors give exactly `zero`, which AngleAxis, LookRotation and FromToRotation compare
// against to fall back to identity.
Vector3 Normalized(const Vector3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : zero;
}
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxDelta || dist < 1e-9f) return target;
  return current + d / dist * maxDelta;
}
// Dividing by the squared length of n means the normal need not be a unit vector.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
  float sq = glm::dot(n, n);
  if (sq < 1e-12f) return v;
  return v - n * (glm::dot(v, n) / sq);
}
float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}
// From forward (Z) to right (X) about up (Y) the cross product points along +Y, so the result is
// +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  Vector3 c = glm::cross(from, to);
  return glm::dot(axis, c) < 0.0f ? -a : a;
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime) {
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}
}  // namespace Vec3

namespace Mathf {
// Using floor keeps negative input in range: -30 with length 360 gives 330. Rounding can still
// make the result equal to `length` for a tiny negative t.
float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// With length 3, t = 4 stays 4 after Repeat over 6 and folds back to 3 - |4 - 3| = 2.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// From 350 to 10, Repeat(-340) gives 20; from 10 to 350 it gives 340, which becomes -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Steps toward the unwrapped target: 350 to 10 with a step of 5 aims at 370 and returns 355. The
  // result is not wrapped back into [0, 360).
  return MoveTowards(current, current + d, maxDelta);
}
// The caller keeps `velocity` between calls. From 0 to 10 at rest, with smoothTime 1 and deltaTime
// 0.5, e is about 0.368, so the result is about 2.63 and the velocity about 7.37.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // Critically damped spring (the usual closed-form approximation).
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that passes the target ends on it with zero velocity, so the value does not swing back.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = deltaTime > 0.0f ? (out - target) / deltaTime : 0.0f;
  }
  return out;
}
// The tolerance is relative, about 0.001 near 1000. The tiny floor lets two zeros pass the strict
// comparison.
bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
}  // namespace Mathf

Quaternion Quaternion::Euler(float x, float y, float z) {
  glm::quat qx = glm::angleAxis(x * Mathf::Deg2Rad, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(y * Mathf::Deg2Rad, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(z * Mathf::Deg2Rad, glm::vec3(0, 0, 1));
  // The rightmost factor acts first. eulerAngles takes its matrix elements from this same order,
  // so the two must change together.
  return Quaternion(qy * qx * qz);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = Vec3::Normalized(axis);
  if (n == Vec3::zero) return identity();
  return Quaternion(glm::angleAxis(degrees * Mathf::Deg2Rad, n));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Vec3::Normalized(forward);
  if (f == Vec3::zero) return identity();
  Vector3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Up parallel to forward: pick any perpendicular right.
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3::up : Vec3::right, f);
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns
  return Quaternion(glm::normalize(glm::quat_cast(m)));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
  if (a == Vec3::zero || b == Vec3::zero) return identity();
  return Quaternion(glm::rotation(a, b));
}

Quaternion Quaternion::Inverse(const Quaternion& r) { return Quaternion(glm::inverse(r.q)); }

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping the sign when the dot product is negative takes the
  // shorter arc.
  glm::quat bb = glm::dot(a.q, b.q) < 0.0f ? -b.q : b.q;
  glm::quat r(a.q.w + (bb.w - a.q.w) * t, a.q.x + (bb.x - a.q.x) * t, a.q.y + (bb.y - a.q.y) * t,
              a.q.z + (bb.z - a.q.z) * t);
  return Quaternion(glm::normalize(r));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return Quaternion(glm::normalize(glm::slerp(a.q, b.q, Mathf::Clamp01(t))));
}

float Quaternion::Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a.q, b.q); }

// The dot product is the cosine of half the angle, hence the factor 2. Rotations closer than about
// 0.16 degrees count as equal, and RotateTowards then returns its target without dividing by zero.
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::normalized() const { return Quaternion(glm::normalize(q)); }

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix of Ry * Rx * Rz; glm is column-major, so m[c][r] is row r, column c.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];
  // In this matrix the element m12 is -sin(x); clamping keeps rounding errors out of asin.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float x, y, z;
  if (std::fabs(sx) < 0.9999995f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: roll folds into yaw.
    x = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f);
    // Repeat may return exactly 360 after rounding, which would break the half-open range.
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

}  // namespace platform
