#include "platform/vehicle/drift_bot.h"

#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "platform/vehicle/vehicle_controller.h"

namespace platform {

namespace {
float Wrap(float a) {
  while (a > Mathf::PI) a -= 2 * Mathf::PI;
  while (a < -Mathf::PI) a += 2 * Mathf::PI;
  return a;
}
float Yaw(const Vector3& d) { return std::atan2(d.x, d.z); }  // positive turns right
}  // namespace

int DriftBot::Nearest(const Vector3& p) {
  const int n = static_cast<int>(path.size());
  auto d2 = [&](int i) {
    const Vector3 q = path[static_cast<std::size_t>(i)];
    return (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
  };
  int best = 0;
  float bestD = 1e30f;
  if (index_ < 0) {
    for (int i = 0; i < n; ++i)
      if (float d = d2(i); d < bestD) bestD = d, best = i;
  } else {
    for (int k = -15; k <= 40; ++k) {
      const int i = ((index_ + k) % n + n) % n;
      if (float d = d2(i); d < bestD) bestD = d, best = i;
    }
  }
  return best;
}

Vector3 DriftBot::PointAhead(int from, float distance, int* indexOut) const {
  const int n = static_cast<int>(path.size());
  int i = from;
  float left = distance;
  for (int guard = 0; guard < n; ++guard) {
    const int j = (i + 1) % n;
    const Vector3 a = path[static_cast<std::size_t>(i)], b = path[static_cast<std::size_t>(j)];
    const float seg = Vec3::Distance(a, b);
    if (seg >= left && seg > 0) {
      if (indexOut) *indexOut = i;
      return a + (b - a) * (left / seg);
    }
    left -= seg;
    i = j;
  }
  if (indexOut) *indexOut = i;
  return path[static_cast<std::size_t>(i)];
}

float DriftBot::CurvatureAhead(int from, float distance) const {
  const int n = static_cast<int>(path.size());
  int i0 = 0, i1 = 0;
  PointAhead(from, 2.0f, &i0);
  PointAhead(from, distance, &i1);
  const Vector3 t0 = path[static_cast<std::size_t>((i0 + 1) % n)] - path[static_cast<std::size_t>(i0)];
  const Vector3 t1 = path[static_cast<std::size_t>((i1 + 1) % n)] - path[static_cast<std::size_t>(i1)];
  return Wrap(Yaw(t1) - Yaw(t0)) / std::max(1.0f, distance - 2.0f);
}

void DriftBot::FixedUpdate() {
  VehicleController* car = GetComponent<VehicleController>();
  Rigidbody* rb = car ? car->rigidbody() : nullptr;
  if (!car || !rb || path.size() < 3) return;
  const float dt = Time::fixedDeltaTime();
  const Vector3 pos = rb->position();
  const Vector3 fwd = rb->rotation() * Vec3::forward;
  const Vector3 v = rb->velocity();
  const float speed = Vec3::Magnitude(Vector3(v.x, 0, v.z));
  const float kmh = speed * 3.6f;
  const float beta = car->driftAngle();
  const int n = static_cast<int>(path.size());

  index_ = Nearest(pos);
  const Vector3 a = path[static_cast<std::size_t>(index_)];
  const Vector3 tangent = Vec3::Normalized(path[static_cast<std::size_t>((index_ + 1) % n)] - a);
  const Vector3 rightOfPath = Vec3::Cross(Vec3::up, tangent);
  offset_ = Vec3::Dot(pos - a, rightOfPath);

  VehicleInput in;
  // ---- recovery: stuck against something, or turned round ----
  const float heading = Yaw(fwd);
  const float pathYaw = Yaw(tangent);
  const float headingErr = Wrap(pathYaw - heading);
  if (reverseTimer_ > 0) {
    reverseTimer_ -= dt;
    in.brake = 0.8f;  // held at a standstill this is reverse
    in.steer = headingErr > 0 ? -1.0f : 1.0f;
    car->input = in;
    lastBeta_ = beta;
    return;
  }
  if (kmh < 4.0f && car->throttleInput() > 0.3f)
    stuckTimer_ += dt;
  else if (kmh < 4.0f && std::fabs(headingErr) > 2.0f)
    stuckTimer_ += dt;
  else
    stuckTimer_ = 0;
  if (stuckTimer_ > 1.2f) {
    stuckTimer_ = 0;
    reverseTimer_ = 1.3f;
    ++recoveries_;
    drifting_ = false;
  }

  // ---- where to go ----
  const float ahead = lookAhead + speed * 0.45f;
  const Vector3 target = PointAhead(index_, ahead);
  const Vector3 toTarget = target - pos;
  const float curvature = CurvatureAhead(index_, 14.0f + speed * 0.6f);
  const float curvatureHere = CurvatureAhead(index_, 10.0f);
  const float turn = curvature >= 0 ? 1.0f : -1.0f;

  if (!drifting_) {
    if (std::fabs(curvature) > driftCurvature && kmh > 40.0f) {
      drifting_ = true;
      entryTimer_ = 0.28f;
      exitTimer_ = 0;
    }
  } else {
    const bool bendOver = std::fabs(curvature) < driftCurvature * 0.5f && std::fabs(curvatureHere) < driftCurvature * 0.6f;
    exitTimer_ = bendOver ? exitTimer_ + dt : 0;
    if (exitTimer_ > 0.25f || kmh < 20.0f || std::fabs(beta) > 1.5f) drifting_ = false;
  }

  auto steerFor = [&](float deg) {
    float limit = car->currentSteerLimit();
    if (deg != 0 && beta != 0 && Mathf::Sign(deg) == Mathf::Sign(beta))
      limit = std::min(car->maxSteerAngle, std::max(limit, std::fabs(beta) * Mathf::Rad2Deg + 12.0f));
    return Mathf::Clamp(deg / std::max(1.0f, limit), -1.0f, 1.0f);
  };

  if (drifting_) {
    // Front wheels at the point ahead: sideways, that is already the counter-steer. The
    // throttle holds the angle; running wide it lifts so the rear finds grip again.
    // A growing slide gets caught early: more counter-steer and less throttle with its rate.
    const float betaRate = (beta - lastBeta_) / dt;
    const float growth = Mathf::Sign(beta) * betaRate;
    const float aim = Wrap(Yaw(toTarget) - heading) + 0.3f * betaRate;
    in.steer = steerFor(aim * Mathf::Rad2Deg);
    const float angleErr = targetDriftAngle - std::fabs(beta);
    const float outward = -turn * offset_;
    float throttle = 0.6f + 1.5f * angleErr - 0.08f * outward - 0.6f * growth;
    if (kmh > driftSpeedKmh + 12.0f) throttle -= 0.4f;
    if (kmh < driftSpeedKmh - 25.0f) throttle += 0.3f;
    in.throttle = Mathf::Clamp01(throttle);
    if (entryTimer_ > 0) {
      entryTimer_ -= dt;
      in.handbrake = std::fabs(beta) < targetDriftAngle * 0.7f ? 1.0f : 0.0f;
      in.steer = turn * 0.8f;
      in.throttle = 0.5f;
    }
  } else {
    // Grip: pure pursuit to the point ahead, catching any leftover slide.
    const float alpha = Wrap(Yaw(toTarget) - heading);
    const float wheelbase = car->params.wheelbase;
    float delta = std::atan(2.0f * wheelbase * std::sin(alpha) / std::max(1.0f, Vec3::Magnitude(toTarget)));
    delta += 0.7f * beta;
    in.steer = steerFor(delta * Mathf::Rad2Deg);
    const float want = std::fabs(curvature) > driftCurvature * 0.6f ? driftSpeedKmh : straightSpeedKmh;
    if (kmh < want - 3.0f)
      in.throttle = std::fabs(beta) > 0.3f ? 0.35f : 1.0f;
    else if (kmh > want + 8.0f)
      in.brake = Mathf::Clamp01((kmh - want) / 25.0f);
    else
      in.throttle = 0.4f;
    if (std::fabs(headingErr) > 2.2f && kmh < 15.0f) {
      // Facing the wrong way at low speed: turn round on full lock, the short way round, or
      // towards the open road when a barrier is close (turning into it only drives it there).
      float turnRight = headingErr;
      if (std::fabs(offset_) > 2.0f) turnRight = Vec3::Dot(Vec3::Cross(Vec3::up, fwd), rightOfPath) * -offset_;
      in.steer = turnRight > 0 ? 1.0f : -1.0f;
      in.throttle = 0.6f;
    }
  }
  lastBeta_ = beta;
  car->input = in;
}

}  // namespace platform
