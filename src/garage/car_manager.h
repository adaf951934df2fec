#pragma once
// The car on every car template: identity, prices, catalogue attributes, score multiplier and
// picture, the bought paint and wheels and the ownership state from the save, the stop light,
// and the hit penalty on the running drift.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "race/race_catalogue.h"

namespace platform {
class AudioClip;
class Material;
class Sprite;
class Texture2D;
class VehicleController;
}  // namespace platform

class CarManager : public platform::Component {
 public:
  SA_COMPONENT(CarManager)
  static CarManager* Instance;  // the car whose component started last

  int Car_ID = 0;
  std::string CarName;  // display name
  int Owned_State = 0;
  int Default_Owned_State = 0;  // 0 for sale, 1 owned, 2 premium, 3 prize car
  int Paint_ID = 0;
  int Default_Paint_ID = 0;
  int Wheel_ID = 0;
  int Default_Wheel_ID = 0;
  int Shopping_Paint_ID = 0;
  int Shopping_Wheel_ID = 0;
  float Score_Multiplier = 1;
  int Car_Price = 0;          // base price (the older shop)
  int Car_Price_Google = 0;   // price in the Android build's store
  int Car_Price_Apple = 0;    // price in the iOS build's store
  CarOrigin Car_Origin = CarOrigin::Any;
  Aspiration aspiration = Aspiration::Any;
  CarType car_type = CarType::Any;
  EngineType Engine_Type = EngineType::Any;
  TurboType Turbo_Type = TurboType::Any;
  int car_era = 0;
  std::string Car_Info;
  std::string CarPic;  // sprite asset path
  platform::Ref<platform::Sprite> CarPicSprite;

  // Body paint source: materials under the car whose names extend this one's are painted.
  platform::Ref<platform::Material> Car_Body_Material;
  platform::Ref<platform::Texture2D> Car_Body_Main_Texture;
  std::vector<platform::Ref<platform::Texture2D>> Car_Body_Textures;
  platform::Ref<platform::AudioClip> Select_Car_Sound;
  // The four wheel mounts, in this order.
  platform::Ref<platform::GameObject> Wheel_Position_FL, Wheel_Position_FR, Wheel_Position_RL, Wheel_Position_RR;
  platform::Ref<platform::GameObject> Current_Wheel_Prefab, Shop_Wheel_Prefab;  // not read by the game
  platform::Ref<platform::GameObject> AllSounds;  // "All Audio Sources"
  platform::Ref<platform::GameObject> FrontLight, StopLight;
  platform::Ref<platform::GameObject> NameObj;  // the name plate (its Text shows the name)
  std::string NameText;                         // the name shown on the plate

  CarManager();
  // Copies keep their own collision cool-down but no Instance role.
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

  // The price of the store this build sells through (Apple's on iOS, Google's elsewhere).
  int Price() const;
  void set_Price(int value);
  CarTraits Traits() const { return {Car_ID, Car_Origin, aspiration, car_type, car_era}; }

  void Update_Car();  // name plate, ownership, paint and wheel from the save
  void Update_Color();
  void Update_Wheels();
  void Update_Shop_Color();
  void Update_Shop_Wheels();
  void SetName(const std::string& name);
  bool Light() const;  // is the stop light on
  void MuteSound();
  bool Smoke() const;  // does any wheel smoke

  platform::VehicleController* Vehicle() const;
  // The four mounts FL, FR, RL, RR (missing ones left out).
  std::vector<platform::GameObject*> WheelMounts() const;
  bool CooldownRunning() const { return NoMinusDrift; }

  static constexpr float drt = 1.0f;  // s of collision cool-down

 private:
  void Paint(int paintID);
  void Mount(int wheelID);
  platform::Ref<platform::VehicleController> vehicle_;
  float dmt = 0;             // s since the last counted hit
  bool NoMinusDrift = false;  // the cool-down runs
};
