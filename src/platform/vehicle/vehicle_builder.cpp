/*
 * Builds a car's object tree from its parameters, with the root's origin at ground level between
 * the wheels. The body and controller come first, then the wheels, which are registered in the
 * controller's slots, and the layer is set last so that it reaches every child. Heights are
 * derived so that the car starts with its springs already carrying its weight.
 */
#include "platform/vehicle/vehicle_builder.h"

#include <functional>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/player_input.h"
#include "platform/vehicle/vehicle_controller.h"

namespace platform {

namespace {
GameObject* Child(GameObject* parent, const std::string& name, const Vector3& local) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(local);
  return go;
}
void SetLayerRecursive(GameObject* go, int layer) {
  go->set_layer(layer);
  for (Transform* c : go->transform()->children()) SetLayerRecursive(c->gameObject(), layer);
}
}  // namespace

GameObject* BuildVehicle(const CarParams& p, const std::string& name) {
  Engine* engine = Engine::Instance();
  if (engine) engine->BeginBatch();
  GameObject* car = GameObject::Create(name);
  BuildVehicleOn(car, p);
  if (engine) engine->EndBatch();
  return car;
}

void BuildVehicleOn(GameObject* car, const CarParams& p) {
  if (!car) return;
  Engine* engine = Engine::Instance();
  if (engine) engine->BeginBatch();

  GameObject* body = Child(car, "Body", {0, 0, 0});
  auto* box = body->AddComponent<BoxCollider>();
  // The centre below puts the box's bottom at 0.9 wheel radii whatever its height: radius 0.35 and
  // height 1.2 give a bottom at 0.315 and a centre at 0.915.
  box->size = p.bodySize;
  // The shell sits above the wheels' reach so only the tyres touch the road.
  box->center = {0, p.wheelRadius * 0.9f + p.bodySize.y * 0.5f, 0};
  box->friction = 0.3f;

  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = p.mass;
  rb->centerOfMass = p.centerOfMass;
  rb->angularDrag = 0.1f;
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  rb->sleepThreshold = 0.0f;  // a parked car with the engine on must still react

  auto* vc = car->AddComponent<VehicleController>();
  vc->params = p;
  // The controller steers and switches its aids by these fields, so changing `params` later does
  // not alter them.
  vc->maxSteerAngle = p.steeringLock;
  vc->ABS = p.ABS;
  vc->TCS = p.TCS;
  vc->ESP = p.ESP;

  GameObject* colliders = Child(car, "Wheel Colliders", {0, 0, 0});
  const float halfTrack = p.trackWidth * 0.5f;
  const float halfBase = p.wheelbase * 0.5f;
  // Mount height: the wheel hangs at rest with the car's weight on the springs.
  const float restCompression = p.mass * 9.81f * 0.25f / std::max(1000.0f, p.spring);
  // This is the suspension ray's length less the resting compression, so the ray meets flat ground
  // with the spring holding a quarter of the weight. With 1400 kg and 35000 N/m the compression is
  // 0.098 m; radius 0.34 and travel 0.2 then give a mount at 0.442.
  const float mountY = p.wheelRadius + p.suspensionDistance - restCompression;
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  for (int i = 0; i < 4; ++i) {
    // Even is left, 2 and up is rear. The controller's axle pairs and stability brakes depend on
    // this order.
    const bool left = i % 2 == 0, rear = i >= 2;
    const Vector3 local(left ? -halfTrack : halfTrack, mountY, rear ? -halfBase : halfBase);
    GameObject* wgo = Child(colliders, names[i], local);
    auto* w = wgo->AddComponent<WheelCollider>();
    w->radius = p.wheelRadius;
    w->suspensionDistance = p.suspensionDistance;
    w->spring = p.spring;
    w->damper = p.damper;
    w->grip = rear ? p.gripRear : p.gripFront;
    w->steers = !rear;
    w->rear = rear;
    w->left = left;
    w->driven = p.drive == DriveLayout::AWD || (rear ? p.drive == DriveLayout::RWD : p.drive == DriveLayout::FWD);
    // The subtraction cancels the travel, leaving the mesh mount one wheel radius above the
    // ground.
    GameObject* mountObj =
        Child(car, std::string("Wheel_Position_") + names[i], local - Vector3(0, p.suspensionDistance - restCompression, 0));
    w->wheelModel = Ref<Transform>(mountObj->transform());
    vc->wheels[static_cast<std::size_t>(i)] = Ref<WheelCollider>(w);
  }
  car->AddComponent<VehiclePlayerInput>();
  SetLayerRecursive(car, kLayerCar);
  if (engine) engine->EndBatch();
}

}  // namespace platform
