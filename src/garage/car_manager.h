#pragma once
// The car data on every car template: identity, prices, catalogue attributes, score multiplier
// and picture. Ownership, paint and wheels from the save come with the garage.
#include <string>

#include "platform/gameobject.h"
#include "race/race_catalogue.h"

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

  // The price of the store this build sells through (Apple's on iOS, Google's elsewhere).
  int Price() const;
  void set_Price(int value);
  CarTraits Traits() const { return {Car_ID, Car_Origin, aspiration, car_type, car_era}; }

  void Start() override;
  void OnDestroy() override;
};
