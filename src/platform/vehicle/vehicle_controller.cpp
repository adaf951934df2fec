/*
 * Simulates the car in the fixed step: it reads the body's state, filters the input, picks a gear,
 * steers, and turns engine torque, springs and tyre slip into forces on the rigidbody. The stages
 * run in a set order and hand small structs to one another, while gear, steering angle, wheel spin
 * and compression persist in fields between steps. Each wheel's slip from one step feeds the brake
 * and traction limits of the next. The wheels place their visual models separately, in the late
 * frame update.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "platform/vehicle/skidmarks.h"

namespace platform {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kRadToRpm = 60.0f / (2.0f * Mathf::PI);
constexpr float kDriveEfficiency = 0.9f;
constexpr float kAeroDrag = 0.42f;        // 0.5 rho Cd A
constexpr float kRollingResistance = 0.012f;
constexpr float kLowSpeed = 1.5f;         // m/s below which slips are taken against this speed
}  // namespace

DriveLayout CarParams::ParseDrive(const std::string& s) {
  // Matching is exact, and a string not listed here gives rear-wheel drive.
  if (s == "FWD" || s == "fwd") return DriveLayout::FWD;
  if (s == "AWD" || s == "awd" || s == "4WD") return DriveLayout::AWD;
  return DriveLayout::RWD;
}

VehicleController::VehicleController() = default;

Rigidbody* VehicleController::rigidbody() const { return GetComponent<Rigidbody>(); }

bool VehicleController::anyWheelSmoking() const {
  for (const auto& w : wheels)
    if (WheelCollider* wc = w.get(); wc && wc->isSmoking()) return true;
  return false;
}

float VehicleController::currentSteerLimit() const {
  // A threshold of 0 or less applies the high-speed limit at every speed. With 40 degrees at rest,
  // 10 at speed and a threshold of 120 km/h, the limit at 60 km/h is 25.
  const float t = highSpeedSteerAngleAtSpeed > 0 ? Mathf::Clamp01(speedKmh_ / highSpeedSteerAngleAtSpeed) : 1.0f;
  return Mathf::Lerp(maxSteerAngle, highSpeedSteerAngle, t);
}

void VehicleController::Start() {}

// The curve starts at 0.62 of peak torque, reaches 1 at 60% of maximum rpm, where both halves
// meet, and falls to 0.65 at the maximum. The power rating then caps it: 150 kW at 6000 rpm (628
// rad/s) allows about 239 N m.
float VehicleController::EngineTorque(float rpm) const {
  const float x = rpm / std::max(1.0f, params.maxRPM);
  float shape;
  if (x <= 0.6f)
    shape = 0.62f + 0.38f * std::sin(Mathf::Clamp01(x / 0.6f) * Mathf::PI * 0.5f);
  else
    shape = 1.0f - 0.35f * ((x - 0.6f) / 0.4f) * ((x - 0.6f) / 0.4f);
  float torque = params.maxTorqueNm * std::max(0.0f, shape);
  const float omega = std::max(1.0f, rpm) / kRadToRpm;
  return std::min(torque, params.powerKW * 1000.0f / omega);
}

void VehicleController::Shift(float dt) {
  if (shiftTimer_ > 0) shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
  if (gear_ <= 0 || shiftTimer_ > 0 || params.gears.empty()) return;
  const int top = static_cast<int>(params.gears.size());
  // Keeps the index valid if the gear list has become shorter.
  gear_ = std::min(gear_, top);
  const float R = wheel(2) ? wheel(2)->radius : params.wheelRadius;
  // Uses road speed rather than wheel speed, so wheelspin alone does not cause an upshift. Gears
  // count from 1, hence the g - 1.
  auto groundRpm = [&](int g) {
    return std::fabs(forwardSpeed_) / R * params.gears[static_cast<std::size_t>(g - 1)] * params.finalDrive * kRadToRpm;
  };
  // The gap between the thresholds stops the box hunting. With 7000 rpm maximum it shifts up above
  // 6440, and down below 2940 only if the lower gear would stay under 5600.
  if (gear_ < top && groundRpm(gear_) > 0.92f * params.maxRPM) {
    ++gear_;
    // The timer blocks further shifts, and the engine gives no torque while more than 0.05 s of it
    // remains.
    shiftTimer_ = 0.2f;
  } else if (gear_ > 1 && groundRpm(gear_) < 0.42f * params.maxRPM && groundRpm(gear_ - 1) < 0.8f * params.maxRPM) {
    --gear_;
    shiftTimer_ = 0.15f;
  }
}

struct VehicleController::BodyFrame {
  Vector3 position;
  Quaternion rotation;
  Vector3 up, forward;
  Vector3 velocity;
};

struct VehicleController::Pedals {
  float throttle = 0;
  float brake = 0;
};

struct VehicleController::StabilityCorrection {
  float brake[4] = {0, 0, 0, 0};  // N m per wheel
  float throttleScale = 1.0f;
};

struct VehicleController::EngineDrive {
  float torque = 0;  // N m at the wheels, all driven wheels together
  int drivenWheels = 0;
};

struct VehicleController::WheelContacts {
  RaycastHit hit[4];
  bool grounded[4] = {false, false, false, false};
  float load[4] = {0, 0, 0, 0};  // N
  float totalLoad = 0;
  float nominalLoad = 0;  // a quarter of the car's weight
};

void VehicleController::FixedUpdate() {
  Rigidbody* rb = rigidbody();
  if (!rb || rb->isKinematic) return;
  const float dt = Time::fixedDeltaTime();
  BodyFrame body;
  body.position = rb->position();
  body.rotation = rb->rotation();
  body.up = body.rotation * Vec3::up;
  body.forward = body.rotation * Vec3::forward;
  body.velocity = rb->velocity();

  // Must be saved before the readouts overwrite it, since the drift rate is the difference of the
  // two.
  lastDriftAngle_ = driftAngle_;
  UpdateReadouts(body);
  const VehicleInput in = AllowedInput();
  CrankEngine(dt);
  // Drive or reverse is settled before the automatic shift, which ignores reverse. Steering
  // follows, and stability control comes after it because it compares the yaw with the new wheel
  // angle.
  const Pedals pedals = SelectGear(in);
  Shift(dt);
  if (in.assist) {
    TurnFrontWheelsAssisted(*rb, body, in.steer, dt);
  } else {
    driftAssist_ = DriftAssist();  // a slide it follows starts afresh when the assist is back
    TurnFrontWheels(in.steer, dt);
  }
  const StabilityCorrection esp = StabilityControl(*rb, body);
  const float assistScale = in.assist && gear_ > 0 ? DriftAssist::ThrottleScale(params.assist, driftAngle_) : 1.0f;
  const EngineDrive drive = RunEngine(pedals.throttle * esp.throttleScale * assistScale);
  const WheelContacts contacts = Suspension(*rb, body, dt);
  ApplyTyreForces(*rb, body, dt, pedals, in.handbrake, esp, drive, contacts);
  const Vector3& v = body.velocity;
  // Drag grows with the square of speed: at 30 m/s it is 0.42 * 900 = 378 N against the motion.
  rb->AddForce(-v * Vec3::Magnitude(v) * kAeroDrag);
  if (in.assist) DampSpin(*rb, body, dt);
}

void VehicleController::UpdateReadouts(const BodyFrame& body) {
  const Vector3& v = body.velocity;
  speedKmh_ = Vec3::Magnitude(v) * 3.6f;
  forwardSpeed_ = Vec3::Dot(v, body.forward);
  const Vector3 vh(v.x, 0, v.z), fh(body.forward.x, 0, body.forward.z);
  // The direction of travel means little below 1 m/s, or with the nose almost vertical. The 0 set
  // here is also what DriftRate takes as unknown.
  if (Vec3::Magnitude(vh) < 1.0f || Vec3::Magnitude(fh) < 0.1f)
    driftAngle_ = 0;
  else
    driftAngle_ = Vec3::SignedAngle(fh, vh, Vec3::up) * Mathf::Deg2Rad;
}

// Without control the car holds its handbrake; every axis is clamped to its range.
VehicleInput VehicleController::AllowedInput() const {
  VehicleInput in = canControl ? input : VehicleInput{0, 0, 0, 1};
  in.throttle = Mathf::Clamp01(in.throttle);
  in.brake = Mathf::Clamp01(in.brake);
  in.handbrake = Mathf::Clamp01(in.handbrake);
  in.steer = Mathf::Clamp(in.steer, -1.0f, 1.0f);
  return in;
}

void VehicleController::CrankEngine(float dt) {
  if (!engineStarting || engineRunning) return;
  crankTimer_ += dt;
  if (crankTimer_ >= engineStartTime) {
    engineRunning = true;
    engineStarting = false;
    crankTimer_ = 0;
  }
}

// Brake held at a standstill selects reverse; throttle selects drive again. In reverse the
// pedals swap: the brake pedal drives and the throttle brakes.
VehicleController::Pedals VehicleController::SelectGear(const VehicleInput& in) {
  if (gear_ > 0) {
    // The small speed margin lets the change happen before a dead stop. Requiring almost no
    // throttle keeps the gear from flipping back and forth when both pedals are held, as drive
    // needs more than 0.1 of it.
    if (in.brake > 0.1f && in.throttle < 0.05f && forwardSpeed_ < 0.8f) gear_ = -1;
  } else if (in.throttle > 0.1f && forwardSpeed_ > -0.8f) {
    gear_ = 1;
  }
  Pedals p;
  p.throttle = gear_ < 0 ? in.brake : in.throttle;
  p.brake = gear_ < 0 ? in.throttle : in.brake;
  // Published after the swap: in reverse the throttle readout follows the brake pedal.
  throttleOut_ = p.throttle;
  brakeOut_ = p.brake;
  handbrakeOut_ = in.handbrake;
  steerOut_ = in.steer;
  return p;
}

// Less lock at speed, but always enough to catch a slide.
void VehicleController::TurnFrontWheels(float steer, float dt) {
  float limit = currentSteerLimit();
  // Steering with the sign of the drift angle points the wheels along the travel, which is
  // counter-steer. With a speed limit of 10 degrees and a drift of 0.5 rad, the limit becomes 28.6
  // + 12 = 40.6, capped at maxSteerAngle.
  if (steer != 0 && Mathf::Sign(steer) == Mathf::Sign(driftAngle_) && driftAngle_ != 0)
    limit = std::min(maxSteerAngle, std::max(limit, std::fabs(driftAngle_) * Mathf::Rad2Deg + 12.0f));
  steerDeg_ = Mathf::MoveTowards(steerDeg_, steer * limit, steerSpeed * dt);
}

// The drift assist's steering, from how the car slides at its axles.
void VehicleController::TurnFrontWheelsAssisted(const Rigidbody& rb, const BodyFrame& body, float steer, float dt) {
  const Vector3 right = body.rotation * Vec3::right;
  const float halfBase = params.wheelbase * 0.5f;
  // The angle between the nose and the way that point of the car moves. Yaw makes it differ
  // between the axles, so each is measured separately.
  auto travelDeg = [&](float along) {
    const Vector3 v = rb.GetPointVelocity(body.position + body.forward * along);
    return std::atan2(Vec3::Dot(v, right), Vec3::Dot(v, body.forward)) * Mathf::Rad2Deg;
  };
  SlideReading slide;
  slide.speedMs = gear_ > 0 ? Vec3::Magnitude(body.velocity) : 0.0f;
  slide.rearSlipDeg = travelDeg(-halfBase);
  slide.frontTravelDeg = travelDeg(halfBase);
  slide.driftAngle = driftAngle_;
  slide.driftRate = DriftRate(dt);
  const float target = driftAssist_.Steer(params.assist, slide, steer, currentSteerLimit(), maxSteerAngle, dt);
  // The same rate limit as the unassisted steering, on the same field, so switching the assist
  // does not make the wheels jump.
  steerDeg_ = Mathf::MoveTowards(steerDeg_, target, steerSpeed * dt);
}

// 0 while either step's drift angle is unknown (below walking pace).
float VehicleController::DriftRate(float dt) const {
  // From 0.30 to 0.32 rad in a 0.02 s step is 1 rad/s. Without the checks, going from an unknown 0
  // to 0.3 would read as 15 rad/s.
  return driftAngle_ != 0 && lastDriftAngle_ != 0 ? (driftAngle_ - lastDriftAngle_) / dt : 0.0f;
}

// The drift assist's yaw damping: a slide that grows towards a spin is held back.
void VehicleController::DampSpin(Rigidbody& rb, const BodyFrame& body, float dt) {
  if (gear_ <= 0) return;
  const float yawAccel = DriftAssist::YawDamping(params.assist, driftAngle_, DriftRate(dt));
  if (yawAccel != 0) rb.AddTorque(body.up * yawAccel, ForceMode::Acceleration);
}

// Stability control: brake one side against unwanted yaw and cut the throttle.
VehicleController::StabilityCorrection VehicleController::StabilityControl(const Rigidbody& rb, const BodyFrame& body) {
  StabilityCorrection out;
  // Cleared before the early returns, so the indicator does not stay lit.
  espActive_ = false;
  const float yawRate = Vec3::Dot(rb.angularVelocity(), body.up);
  if (!(ESP && forwardSpeed_ > 5.0f && gear_ > 0)) return out;
  const float speedMs = std::max(1.0f, Vec3::Magnitude(body.velocity));
  // The yaw rate the steering asks for, speed * tan(angle) / wheelbase: 20 m/s, 5 degrees and 2.6
  // m give 0.67 rad/s. It is then limited to what the rear grip can sustain, 0.49 at a grip of 1.
  float yawRef = forwardSpeed_ * std::tan(steerDeg_ * Mathf::Deg2Rad) / std::max(0.5f, params.wheelbase);
  const float yawMax = kGravity * params.gripRear / speedMs;
  yawRef = Mathf::Clamp(yawRef, -yawMax, yawMax);
  const float err = yawRate - yawRef;
  // Yaw error counts beyond 0.1 rad/s and drift beyond 0.15 rad. An error of 0.3 with a drift of
  // 0.2 gives 0.5 + 0.2 = 0.7, which leaves 40% of the throttle.
  const float amount =
      Mathf::Clamp01((std::fabs(err) - 0.1f) * 2.5f + std::max(0.0f, std::fabs(driftAngle_) - 0.15f) * 4.0f);
  if (!(amount > 0)) return out;
  espActive_ = true;
  // Positive yaw turns right; braking the left side turns the car left, and vice versa.
  const float turnAgainst = std::fabs(err) > 0.1f ? err : -driftAngle_;
  // Wheels 0 and 2 are the left side, 1 and 3 the right. The front takes three times the rear's
  // share. When the yaw error is small, the side is chosen to turn the nose back towards the
  // travel.
  out.brake[turnAgainst > 0 ? 0 : 1] = 2400.0f * amount;
  out.brake[turnAgainst > 0 ? 2 : 3] = 800.0f * amount;
  out.throttleScale = 1.0f - 0.85f * amount;
  return out;
}

// Negative in reverse.
float VehicleController::GearRatio() const {
  // The sign carries through to the wheel torque and drives the car backwards; the rpm calculation
  // takes the absolute value.
  if (gear_ < 0) return -params.reverseGear;
  if (params.gears.empty()) return 1.0f;
  const int top = static_cast<int>(params.gears.size());
  return params.gears[static_cast<std::size_t>(std::clamp(gear_, 1, top) - 1)];
}

// The engine turns with the driven wheels through the gearbox (the clutch slips in first and
// reverse); its torque at the wheels is what the driven tyres share.
VehicleController::EngineDrive VehicleController::RunEngine(float throttle) {
  EngineDrive out;
  float drivenOmega = 0;
  for (const auto& w : wheels)
    if (WheelCollider* wc = w.get(); wc && wc->driven) {
      ++out.drivenWheels;
      drivenOmega += wc->omega_;
    }
  if (out.drivenWheels) drivenOmega /= static_cast<float>(out.drivenWheels);
  const float ratio = GearRatio();
  // A stopped engine leaves the torque at 0, with a fixed 250 rpm shown while it cranks.
  if (!engineRunning) {
    rpm_ = engineStarting ? 250.0f : 0.0f;
    return out;
  }
  float rpm = std::fabs(drivenOmega * ratio * params.finalDrive) * kRadToRpm;
  // The slipping clutch lets the engine rev above wheel speed when pulling away: idle 900 and
  // maximum 7000 give 3850 rpm at full throttle from rest.
  if (gear_ == 1 || gear_ < 0) rpm = std::max(rpm, Mathf::Lerp(params.idleRPM, 0.55f * params.maxRPM, throttle));
  // The small margin above the maximum still reaches the limiter test below, which cuts the torque
  // from the maximum on.
  rpm_ = std::clamp(rpm, params.idleRPM, params.maxRPM * 1.02f);
  float torque = EngineTorque(rpm_) * throttle;
  if (rpm_ >= params.maxRPM || shiftTimer_ > 0.05f) torque = 0;  // limiter, gear change
  out.torque = torque * ratio * params.finalDrive * kDriveEfficiency;
  return out;
}

// Each wheel's ray to the ground, its spring and damper, and the anti-roll bars.
VehicleController::WheelContacts VehicleController::Suspension(const Rigidbody& rb, const BodyFrame& body, float dt) {
  WheelContacts out;
  out.nominalLoad = std::max(1.0f, rb.mass) * kGravity * 0.25f;
  float compVel[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = wheel(i);
    if (!w) continue;
    // Cached once in the car's own space, so moving the wheel object afterwards does not move its
    // suspension.
    if (!w->mountKnown_) {
      w->mount_ = transform()->InverseTransformPoint(w->transform()->position());
      w->mountKnown_ = true;
    }
    const Vector3 mount = body.position + body.rotation * w->mount_;
    const float L = w->suspensionDistance + w->radius;
    out.grounded[i] = Physics::Raycast(mount, -body.up, out.hit[i], L, w->rayLayerMask, &rb);
    // The part of the ray left over is the compression: a reach of 0.54 and a hit at 0.45 give
    // 0.09. In the air it is 0.
    const float comp = out.grounded[i] ? std::clamp(L - out.hit[i].distance, 0.0f, L) : 0.0f;
    // Must come before the stored compression is replaced, as it is the change since the last
    // step.
    compVel[i] = (comp - w->compression_) / dt;
    w->compression_ = comp;
    w->grounded_ = out.grounded[i];
  }
  // A second pass, because the anti-roll term needs the new compression of both sides. The more
  // compressed side gains what the other loses: 8000 N/m and a 0.03 m difference shift 240 N.
  for (int axle = 0; axle < 2; ++axle) {
    WheelCollider* l = wheel(axle * 2);
    WheelCollider* r = wheel(axle * 2 + 1);
    if (!l || !r) continue;
    const float arb = params.antiRoll * (l->compression_ - r->compression_);
    for (int side = 0; side < 2; ++side) {
      const int i = axle * 2 + side;
      WheelCollider* w = wheel(i);
      if (!out.grounded[i]) continue;
      float f = w->spring * w->compression_ + w->damper * compVel[i] + (side == 0 ? arb : -arb);
      // The lower bound stops a fast rebound from pulling the car onto the road; the upper one
      // limits a hard landing to five times a wheel's resting load.
      out.load[i] = std::clamp(f, 0.0f, out.nominalLoad * 5.0f);
    }
  }
  for (float f : out.load) out.totalLoad += f;
  return out;
}

// Brakes, drive and the tyre model, wheel by wheel: a wheel in the air only spins up or down;
// one on the ground pushes the car and marks the road while it slides.
void VehicleController::ApplyTyreForces(Rigidbody& rb, const BodyFrame& body, float dt, const Pedals& pedals,
                                        float handbrake, const StabilityCorrection& esp, const EngineDrive& drive,
                                        const WheelContacts& contacts) {
  tcsActive_ = false;
  absActive_ = false;
  const float mass = std::max(1.0f, rb.mass);
  // The factor 2 makes an even bias give each wheel brakeTorque: 2000 with a bias of 0.6 is 2400
  // per front wheel and 1600 per rear.
  const float frontBrake = params.brakeTorque * 2.0f * params.brakeBias;
  const float rearBrake = params.brakeTorque * 2.0f * (1.0f - params.brakeBias);
  // Tyre forces act this far above the contact point, which shortens their lever to the centre of
  // mass and so reduces roll and pitch. A centre of mass at 0.4 raises them by 0.2.
  const float rollHeight = params.centerOfMass.y * 0.5f;
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = wheel(i);
    if (!w) continue;
    const float R = std::max(0.05f, w->radius);
    const float I = std::max(0.05f, w->inertia);
    // Kept apart from the stability and hand brakes because ABS trims this share alone; the
    // handbrake can still lock the rear wheels.
    float service = pedals.brake * (w->rear ? rearBrake : frontBrake);
    float Tb = service + esp.brake[i] + (w->rear ? handbrake * params.handbrakeTorque : 0.0f);
    float Td = w->driven && drive.drivenWheels ? drive.torque / static_cast<float>(drive.drivenWheels) : 0.0f;
    w->steer_ = w->steers ? steerDeg_ : 0.0f;
    w->motorTorque_ = Td;
    w->brakeTorque_ = Tb;

    if (!contacts.grounded[i]) {
      SpinInTheAir(*w, Td, Tb, dt);
      continue;
    }
    const RaycastHit& hit = contacts.hit[i];
    const Vector3 n = hit.normal;
    const float s = w->steer_ * Mathf::Deg2Rad;
    Vector3 heading = body.rotation * Vector3(std::sin(s), 0, std::cos(s));
    // Laid into the ground plane, so that on a slope the tyre pushes along the road and not into
    // it.
    heading = Vec3::Normalized(heading - n * Vec3::Dot(heading, n));
    const Vector3 lateral = Vec3::Cross(n, heading);
    const Vector3 vc = rb.GetPointVelocity(hit.point);
    const float vx = Vec3::Dot(vc, heading), vy = Vec3::Dot(vc, lateral);
    const float fz = contacts.load[i];
    const float mu = TyreModel::LoadedGrip(w->grip, fz, contacts.nominalLoad, w->tyre);
    // Avoids dividing by zero near standstill: a tyre surface at 1 m/s over a road speed of 0.5
    // gives a slip of 0.5 / 1.5 = 0.33.
    const float denom = std::max(std::fabs(vx), kLowSpeed);
    // Trims both torques in place, so it has to run before they are integrated into wheel spin.
    CapAtTyreLimit(*w, mu * fz * R, service, vx, dt, Tb, Td);
    auto forceAt = [&](float om) { return TyreModel::Force((om * R - vx) / denom, vy / denom, mu, fz, w->tyre); };

    // Wheel spin, semi-implicit: the tyre's stiffness against the wheel goes into the
    // denominator, so stiff tyres at low speed stay stable at the fixed step.
    const float om0 = w->omega_;
    const float f0 = forceAt(om0).longitudinal;
    // The slope is sampled numerically. Past the tyre's peak it turns negative, and the floor at 0
    // keeps it from shrinking the denominator.
    const float k = std::max(0.0f, (forceAt(om0 + 0.05f).longitudinal - f0) / 0.05f);
    const float Ieff = I + dt * k * R;
    const float roll = kRollingResistance * fz * R * (om0 > 0 ? 1.0f : om0 < 0 ? -1.0f : 0.0f);
    const float omFree = om0 + dt * (Td - f0 * R - roll) / Ieff;
    const float bImp = dt * Tb / Ieff;
    // Brakes can stop a wheel but not turn it backwards: with 3 rad/s left and a brake step of 5
    // the wheel ends at 0, with 8 left it ends at 3.
    const float om = std::fabs(omFree) <= bImp ? 0.0f : omFree - Mathf::Sign(omFree) * bImp;
    const TyreForce f = forceAt(om);

    float fx = f.longitudinal, fy = f.lateral;
    // Never more than what stops this wheel's share of the car within the step.
    const float share = contacts.totalLoad > 0 ? mass * fz / contacts.totalLoad : mass * 0.25f;
    // A larger force would reverse the slide within one step and make a parked car jitter. A 350
    // kg share sliding at 0.1 m/s with a 0.02 s step allows 1750 N.
    const float maxFy = share * std::fabs(vy) / dt;
    fy = Mathf::Clamp(fy, -maxFy, maxFy);
    // A locked wheel needs the same limit lengthwise, or its friction could push the car back the
    // other way.
    if (om == 0.0f) {
      const float maxFx = share * std::fabs(vx) / dt;
      fx = Mathf::Clamp(fx, -maxFx, maxFx);
    }
    rb.AddForceAtPosition(body.up * fz, hit.point);
    rb.AddForceAtPosition(heading * fx + lateral * fy, hit.point + body.up * rollHeight);

    w->omega_ = om;
    w->load_ = fz;
    // Recomputed with the new wheel speed; CapAtTyreLimit reads it in the next step.
    w->slipRatio_ = (om * R - vx) / denom;
    w->slipAngle_ = std::atan(vy / denom);
    w->slipSpeed_ = std::sqrt((om * R - vx) * (om * R - vx) + vy * vy);
    w->combined_ = f.combinedSlip;
    w->contact_ = hit.point;
    w->normal_ = n;
    // The mark darkens with the excess slip and is full at 6 m/s over the threshold. It lies 2 cm
    // above the surface.
    if (w->slipSpeed_ > w->skidSlipThreshold)
      Skidmarks::Add(*w, hit.point + n * 0.02f, n, (w->slipSpeed_ - w->skidSlipThreshold) / 6.0f);
    else
      Skidmarks::End(*w);
  }
}

void VehicleController::SpinInTheAir(WheelCollider& w, float drive, float brake, float dt) {
  const float I = std::max(0.05f, w.inertia);
  float om = w.omega_ + dt * drive / I;
  // The extra 5 N m is a constant drag that brings a free wheel to rest without braking.
  const float bImp = dt * (brake + 5.0f) / I;
  om = std::fabs(om) <= bImp ? 0.0f : om - Mathf::Sign(om) * bImp;
  w.omega_ = om;
  w.load_ = 0;
  w.slipRatio_ = w.slipAngle_ = w.slipSpeed_ = w.combined_ = 0;
  // Closing the mark here keeps a jump from being drawn as one line from take-off to landing.
  Skidmarks::End(w);
}

// ABS and TCS: cap the brake or drive torque at what the tyre can put on the road, and lower
// the cap while the wheel is past its peak slip, so it hovers near the peak instead of locking
// or spinning up.
void VehicleController::CapAtTyreLimit(WheelCollider& w, float peakTorque, float service, float vx, float dt,
                                       float& brake, float& drive) {
  const float peak = w.tyre.peakSlipRatio;
  // Below 1 m/s ABS lets go, so the wheels can lock and hold the car.
  const bool braking = ABS && service > 0 && std::fabs(vx) > 1.0f;
  const bool driving = TCS && w.driven && drive != 0;
  if (!braking && !driving) {
    w.torqueCapFactor_ = 1.0f;
    return;
  }
  // Braking slip is negative. Multiplying by the drive's sign makes the traction test work in
  // reverse too, and braking decides when both apply.
  const bool past = braking ? w.slipRatio_ < -peak : w.slipRatio_ * Mathf::Sign(drive) > peak;
  // Falls faster than it recovers: at a 0.02 s step it loses 0.08 past the peak and regains 0.03
  // below it, within 0.5 to 1.05.
  w.torqueCapFactor_ =
      past ? std::max(0.5f, w.torqueCapFactor_ - 4.0f * dt) : std::min(1.05f, w.torqueCapFactor_ + 1.5f * dt);
  const float cap = w.torqueCapFactor_ * peakTorque;
  if (braking && service > cap) {
    // Removes just the service excess: 2000 service plus 1000 handbrake under a cap of 1500
    // becomes 2500.
    brake -= service - cap;
    absActive_ = true;
  }
  if (driving && std::fabs(drive) > cap) {
    drive = Mathf::Sign(drive) * cap;
    tcsActive_ = true;
  }
}

// ---- wheel ----

Vector3 WheelCollider::localCenter() const {
  // Before the first physics step no mount is cached, so the placed position stands in.
  if (!mountKnown_) return transform()->localPosition();
  return mount_ - Vector3(0, suspensionDistance - compression_, 0);
}

void WheelCollider::OnDisable() { Skidmarks::End(*this); }

void WheelCollider::LateUpdate() {
  Transform* model = wheelModel.get();
  if (!model) return;
  VehicleController* car = GetComponentInParent<VehicleController>();
  if (!car) return;
  Transform* body = car->transform();
  // Wrapped to one turn, so the angle keeps its precision on long drives.
  spin_ = std::fmod(spin_ + omega_ * Time::deltaTime() * Mathf::Rad2Deg, 360.0f);
  // The rotations apply from right to left: roll about the axle, then steer, then the body's pose.
  // Swapping the last two would make a steered wheel wobble.
  model->SetPositionAndRotation(body->TransformPoint(localCenter()),
                                body->rotation() * Quaternion::AngleAxis(steer_, Vec3::up) *
                                    Quaternion::AngleAxis(spin_, Vec3::right));
}

}  // namespace platform
