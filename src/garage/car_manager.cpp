#include "garage/car_manager.h"

#include "platform/application.h"
#include "platform/statics.h"

CarManager* CarManager::Instance = nullptr;

namespace {
SA_STATIC_RESET(CarManager, [] { CarManager::Instance = nullptr; });
bool AppleStore() { return platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer; }
}  // namespace

int CarManager::Price() const { return AppleStore() ? Car_Price_Apple : Car_Price_Google; }

void CarManager::set_Price(int value) {
  if (AppleStore())
    Car_Price_Apple = value;
  else
    Car_Price_Google = value;
}

void CarManager::Start() { Instance = this; }

void CarManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
