#include "platform/vehicle/drift_bot.h"

#include <algorithm>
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
float Flat(const Vector3& a, const Vector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Steering: where the front wheels point against where the front axle is going, and how hard
// the yaw controller may lean on them (about the slip at which the tyre peaks).
constexpr float kYawGain = 0.35f;          // rad of front slip per rad/s of yaw-rate error
constexpr float kMaxBite = 0.17f;          // rad
constexpr float kHeadingGain = 2.5f;       // 1/s: heading error to yaw rate
constexpr float kMaxHeadingYaw = 2.0f;     // rad/s
constexpr float kLinePull = 0.6f;          // how hard the course leans back onto the line, per m
constexpr float kBarrierPull = 1.5f;       // the same, per m past the barrier margin
constexpr float kBarrierLookAhead = 0.7f;  // s: where the car will be sideways
// Throwing the car into a slide: a yaw kick towards the bend until the slip is there.
constexpr float kEntryKick = 1.0f;       // rad/s
constexpr float kEntryMaxTime = 0.7f;    // s
constexpr float kEntryCooldown = 1.0f;   // s before another try the same way
constexpr float kEntrySlip = 0.3f;       // rad: below this the slide is not there yet
constexpr float kEntryDone = 0.35f;      // rad
constexpr float kEntryMinSpeed = 10.0f;  // m/s
// Holding the slide with the throttle.
constexpr float kThrottleBase = 0.85f;
constexpr float kThrottlePerSlip = 2.0f;     // per rad short of the target
constexpr float kThrottlePerGrowth = 0.25f;  // per rad/s the slide deepens
constexpr float kThrottlePerSpeed = 0.06f;   // per m/s below the speed the bend allows
}  // namespace

void DriftBot::Prepare() {
  const int n = static_cast<int>(path.size());
  auto wrapIndex = [&](int i) { return static_cast<std::size_t>(((i % n) + n) % n); };
  auto at = [&](int i) { return path[wrapIndex(i)]; };
  segment_.assign(path.size(), 0.0f);
  curvature_.assign(path.size(), 0.0f);
  for (int i = 0; i < n; ++i) segment_[static_cast<std::size_t>(i)] = std::max(0.01f, Flat(at(i), at(i + 1)));
  // Heading change over a few points either side, per metre: smooth enough to read a bend, not
  // a wobble of the sampling.
  constexpr int k = 3;
  for (int i = 0; i < n; ++i) {
    const float change = Wrap(Yaw(at(i + k) - at(i + k - 1)) - Yaw(at(i - k + 1) - at(i - k)));
    float length = 0;  // between the middles of the two segments compared
    for (int j = i - k; j < i + k; ++j) {
      const float seg = segment_[wrapIndex(j)];
      length += (j == i - k || j == i + k - 1) ? 0.5f * seg : seg;
    }
    curvature_[static_cast<std::size_t>(i)] = change / std::max(1.0f, length);
  }
  index_ = -1;
}

int DriftBot::Nearest(const Vector3& p) {
  const int n = static_cast<int>(path.size());
  int best = 0;
  float bestD = 1e30f;
  auto consider = [&](int i) {
    if (float d = Flat(path[static_cast<std::size_t>(i)], p); d < bestD) bestD = d, best = i;
  };
  if (index_ < 0) {
    for (int i = 0; i < n; ++i) consider(i);
  } else {
    for (int k = -15; k <= 40; ++k) consider(((index_ + k) % n + n) % n);
  }
  return best;
}

int DriftBot::IndexAhead(int from, float distance) const {
  const int n = static_cast<int>(path.size());
  int i = from;
  for (int guard = 0; guard < n && distance > 0; ++guard) {
    distance -= segment_[static_cast<std::size_t>(i)];
    i = (i + 1) % n;
  }
  return i;
}

DriftBot::Outlook DriftBot::LookAhead(float speed) const {
  const int n = static_cast<int>(path.size());
  Outlook out;
  const float lead = 4.0f + 0.35f * speed;  // where the car will be when the slide has turned it
  {
    float sum = 0, len = 0;
    int i = IndexAhead(index_, lead);
    for (float s = 0; s < 14.0f; s += segment_[static_cast<std::size_t>(i)], i = (i + 1) % n) {
      sum += CurvatureAt(i) * segment_[static_cast<std::size_t>(i)];
      len += segment_[static_cast<std::size_t>(i)];
    }
    out.nearCurvature = sum / std::max(1.0f, len);
  }
  out.speedLimit = straightSpeedKmh / 3.6f;
  out.nextBendDistance = 1e9f;
  int i = index_;
  const float horizon = 20.0f + 2.5f * speed;
  for (float s = 0; s < horizon; s += segment_[static_cast<std::size_t>(i)], i = (i + 1) % n) {
    const float k = std::fabs(CurvatureAt(i));
    const float vBend = std::sqrt(lateralGrip / std::max(k, 1e-4f));
    const float brakeRoom = std::max(0.0f, s - lead);
    out.speedLimit = std::min(out.speedLimit, std::sqrt(vBend * vBend + 2.0f * brakeDecel * brakeRoom));
    if (s > lead && out.nextBendSide == 0 && k > driftCurvature) {
      out.nextBendSide = Mathf::Sign(CurvatureAt(i));
      out.nextBendDistance = s;
    }
    if (out.nextBendSide != 0 && s < out.nextBendDistance + 20.0f)
      out.nextBendCurvature = std::max(out.nextBendCurvature, k);
  }
  out.speedLimit = std::max(out.speedLimit, minSpeedKmh / 3.6f);
  return out;
}

// Stuck against something, or turned round: back off for a moment. True while reversing.
bool DriftBot::Recover(VehicleController& car, float speed, float headingErr, float dt, VehicleInput& in) {
  if (reverseTimer_ > 0) {
    reverseTimer_ -= dt;
    in.brake = 0.8f;  // held at a standstill this is reverse
    in.steer = headingErr > 0 ? -1.0f : 1.0f;
    drifting_ = entering_ = false;
    targetSlip_ = 0;
    return true;
  }
  const float kmh = speed * 3.6f;
  if (kmh < 4.0f && (car.throttleInput() > 0.3f || std::fabs(headingErr) > 2.0f))
    stuckTimer_ += dt;
  else
    stuckTimer_ = 0;
  if (stuckTimer_ > 1.2f) {
    stuckTimer_ = 0;
    reverseTimer_ = 1.3f;
    ++recoveries_;
    drifting_ = false;
  }
  return false;
}

// Drift a bend that is coming; past it, swing across into the next one if it follows soon,
// otherwise straighten up.
void DriftBot::ChooseSlide(const Outlook& ahead, float speed, float beta, float dt) {
  if (std::fabs(ahead.nearCurvature) > driftCurvature && speed > 8.0f) {
    drifting_ = true;
    side_ = Mathf::Sign(ahead.nearCurvature);
    straightTimer_ = 0;
  } else if (drifting_) {
    if (ahead.nextBendSide != 0 && ahead.nextBendDistance < 30.0f + speed) {
      side_ = ahead.nextBendSide;
      straightTimer_ = 0;
    } else {
      straightTimer_ += dt;
      if (straightTimer_ > 0.3f) drifting_ = false;
    }
  }
  if (drifting_ && (speed < 5.0f || std::fabs(beta) > 1.4f)) drifting_ = false;
  const float bend = std::max(std::fabs(ahead.nearCurvature), ahead.nextBendCurvature);
  const float depth = std::min(maxDriftAngle, driftAngle + driftAnglePerCurvature * bend);
  // Turning right the car slides out to the left of where it points: a negative slip angle.
  targetSlip_ = drifting_ ? -side_ * depth : 0.0f;
}

void DriftBot::Pedals(const Outlook& ahead, float speed, float beta, float held, float dt, VehicleInput& in) const {
  const float limit = ahead.speedLimit;
  if (drifting_) {
    const float growth = Mathf::Sign(targetSlip_) * (beta - lastBeta_) / dt;  // + while the slide deepens
    const float throttle = kThrottleBase + kThrottlePerSlip * (std::fabs(targetSlip_) - held) -
                           kThrottlePerGrowth * growth + kThrottlePerSpeed * (limit - speed);
    in.throttle = Mathf::Clamp01(throttle);
    if (speed > limit + 3.0f) in.brake = Mathf::Clamp01(0.08f * (speed - limit));
    // At speed the hand brake breaks the rear loose; slower it would only stop the wheels the
    // throttle is spinning.
    if (entering_ && speed * 3.6f > handbrakeEntryKmh) in.handbrake = 1.0f;
    return;
  }
  if (speed < limit - 1.0f)
    in.throttle = std::fabs(beta) > 0.3f ? 0.4f : 1.0f;
  else if (speed > limit + 1.5f)
    in.brake = Mathf::Clamp01((speed - limit) / 6.0f);
  else
    in.throttle = 0.4f;
}

void DriftBot::FixedUpdate() {
  VehicleController* car = GetComponent<VehicleController>();
  Rigidbody* rb = car ? car->rigidbody() : nullptr;
  if (!car || !rb || path.size() < 8) return;
  if (segment_.size() != path.size()) Prepare();
  const float dt = Time::fixedDeltaTime();
  const int n = static_cast<int>(path.size());
  const Vector3 pos = rb->position();
  const Vector3 fwd = rb->rotation() * Vec3::forward;
  const Vector3 vel3 = rb->velocity();
  const Vector3 v(vel3.x, 0, vel3.z);
  const float speed = Vec3::Magnitude(v);
  const float beta = car->driftAngle();
  const float yawRate = Vec3::Dot(rb->angularVelocity(), rb->rotation() * Vec3::up);
  const float heading = Yaw(fwd);

  index_ = Nearest(pos);
  const Vector3 a = path[static_cast<std::size_t>(index_)];
  const Vector3 tangent = Vec3::Normalized(path[static_cast<std::size_t>((index_ + 1) % n)] - a);
  const Vector3 rightOfPath = Vec3::Cross(Vec3::up, tangent);
  offset_ = Vec3::Dot(pos - a, rightOfPath);
  const float headingErr = Wrap(Yaw(tangent) - heading);

  VehicleInput in;
  if (Recover(*car, speed, headingErr, dt, in)) {
    car->input = in;
    lastBeta_ = beta;
    return;
  }
  const Outlook ahead = LookAhead(speed);
  ChooseSlide(ahead, speed, beta, dt);

  // ---- the course: the line's direction a little ahead, leaning back onto the line and away
  // from a barrier the car is sliding towards ----
  const int aheadIndex = IndexAhead(index_, 2.0f + 0.25f * speed);
  const Vector3 aheadTangent =
      path[static_cast<std::size_t>((aheadIndex + 1) % n)] - path[static_cast<std::size_t>(aheadIndex)];
  const float predicted = offset_ + Vec3::Dot(v, rightOfPath) * kBarrierLookAhead;
  const float margin = halfWidth - barrierMargin;
  float pull = kLinePull * offset_;
  if (std::fabs(predicted) > margin) pull += Mathf::Sign(predicted) * kBarrierPull * (std::fabs(predicted) - margin);
  const float courseWanted = Yaw(aheadTangent) - std::atan2(pull, std::max(5.0f, speed));
  // The nose points the slip angle away from the velocity: turning it by the course error
  // turns the course (the throttle keeps the slip).
  const float headingWanted = courseWanted - beta;
  float yawRateWanted = speed * CurvatureAt(aheadIndex) +
                        Mathf::Clamp(kHeadingGain * Wrap(headingWanted - heading), -kMaxHeadingYaw, kMaxHeadingYaw);

  // ---- throwing the car into the slide: a flick towards the bend ----
  const bool rightWay = Mathf::Sign(beta) == Mathf::Sign(targetSlip_);
  const float held = drifting_ ? (rightWay ? std::fabs(beta) : -std::fabs(beta)) : 0.0f;
  entryCooldown_ = std::max(0.0f, entryCooldown_ - dt);
  const bool swingingAcross = !rightWay && std::fabs(beta) > 0.1f;  // no waiting to link two bends
  if (drifting_ && !entering_ && held < kEntrySlip && (entryCooldown_ <= 0 || swingingAcross) &&
      speed > kEntryMinSpeed) {
    entering_ = true;
    entryTime_ = 0;
    // No flick towards a barrier that is already close on that side.
    entryKick_ = side_ * predicted > margin - 1.0f ? 0.0f : side_ * kEntryKick;
  }
  if (entering_) {
    entryTime_ += dt;
    yawRateWanted += entryKick_;
    if (!drifting_ || held > kEntryDone || entryTime_ > kEntryMaxTime) {
      entering_ = false;
      entryCooldown_ = kEntryCooldown;
    }
  }

  // ---- steering: the front wheels where the front axle is going, plus a bite either way for
  // the yaw rate (sideways to the car's heading in a slide: that is the counter-steer) ----
  const Vector3 flatFwd = Vec3::Normalized(Vector3(fwd.x, 0, fwd.z));
  const float vLong = Vec3::Dot(v, flatFwd);
  const float vLat = Vec3::Dot(v, Vec3::Cross(Vec3::up, flatFwd));
  const float frontCourse = std::atan2(vLat + car->params.wheelbase * 0.5f * yawRate, std::max(1.0f, std::fabs(vLong)));
  const float bite = Mathf::Clamp(kYawGain * (yawRateWanted - yawRate), -kMaxBite, kMaxBite);
  const float steerRad = frontCourse + bite;
  float limit = car->currentSteerLimit();
  if (beta != 0 && Mathf::Sign(steerRad) == Mathf::Sign(beta))
    limit = std::min(car->maxSteerAngle, std::max(limit, std::fabs(beta) * Mathf::Rad2Deg + 12.0f));
  in.steer = Mathf::Clamp(steerRad * Mathf::Rad2Deg / std::max(1.0f, limit), -1.0f, 1.0f);

  Pedals(ahead, speed, beta, held, dt, in);
  if (!drifting_ && std::fabs(headingErr) > 2.2f && speed * 3.6f < 15.0f) {
    // Facing the wrong way at low speed: turn round on full lock, the short way round, or
    // towards the open road when a barrier is close (turning into it only drives it there).
    float turnRight = headingErr;
    if (std::fabs(offset_) > 2.0f) turnRight = Vec3::Dot(Vec3::Cross(Vec3::up, fwd), rightOfPath) * -offset_;
    in.steer = turnRight > 0 ? 1.0f : -1.0f;
    in.throttle = 0.6f;
  }
  lastBeta_ = beta;
  car->input = in;
}

}  // namespace platform
