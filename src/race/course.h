#pragma once
// Things on the course that react to the player's car (layer 8): cones that bounce away
// and return to their place, trigger zones that switch groups of course objects, props that
// show damage when touched, and objects that play a crash sound when hit.
#include <memory>
#include <vector>

#include "media/play_sound.h"
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/physics/rigidbody.h"

// A knock-able cone (or other light obstacle with its own body).
class ConusBlocker : public platform::Component {
 public:
  SA_COMPONENT(ConusBlocker)
  float BampMaxSpeed = 5;  // upper bound of the bounce impulse (N s)
  platform::Ref<PlaySound> Crash;
  platform::Ref<platform::Rigidbody> rb;  // the cone's own body (found when unset)

  void Start() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
};

// Puts a knocked cone back where it stood, 20 s after it left every camera's view.
class ConusVis : public platform::Component {
 public:
  SA_COMPONENT(ConusVis)
  static constexpr float kReturnDelay = 20.0f;  // s of game time
  platform::Ref<platform::GameObject> pos;  // marker with the home position and rotation
  bool backOn = false;                      // a return is pending

  void Start() override;
  void OnDestroy() override;
  void OnBecameInvisible() override;

 private:
  platform::Transform* ConeRoot() const;
  platform::Sequence Return();
};

// A trigger zone that switches groups of course objects when the car enters it, once it has
// been enabled for 10 s.
class BlockActivator : public platform::Component {
 public:
  SA_COMPONENT(BlockActivator)
  static constexpr float kArmDelay = 10.0f;  // s of game time after enabling
  std::vector<platform::Ref<platform::GameObject>> ActivateList;
  std::vector<platform::Ref<platform::GameObject>> DeActivateList;
  // Every object switched on by any activator since the list was made (none: no list).
  static std::unique_ptr<std::vector<platform::Ref<platform::GameObject>>> ObjList;
  float t = 0;  // game time when last enabled

  void OnEnable() override;
  void OnDestroy() override;
  void OnTriggerEnter(platform::Collider* other) override;
  // Switches off every recorded object that still exists and is on (a replay starts).
  static void DeActivate();
};

// A prop that swaps to its damaged look when anything touches its trigger.
class Gta_Damage : public platform::Component {
 public:
  SA_COMPONENT(Gta_Damage)
  platform::Ref<platform::GameObject> Part_Normal;
  platform::Ref<platform::GameObject> Part_Damaged;

  void Start() override;
  void OnTriggerEnter(platform::Collider* other) override;
};

// Plays a crash sound when the car hits this object.
class CollisionSound : public platform::Component {
 public:
  SA_COMPONENT(CollisionSound)
  platform::Ref<PlaySound> Crash;
  void OnCollisionEnter(const platform::Collision& collision) override;
};
