/*
 * Runs the wheel shop: builds the buttons, tries wheels on the player's car and sells them. A
 * click goes through BtnSelectWheel to Button_Wheel, which after a pause puts the wheel's number
 * in the car's Shopping_Wheel_ID and its price in Wheel_Price. Purchase_Wheels then copies that
 * number to Wheel_ID, while Exit_Without_Buying returns to Wheel_ID. UpdateInfo compares the two
 * numbers: when they are equal the car already has the wheels, so there is nothing to buy.
 */
#include "garage/wheel_buttons.h"

#include <algorithm>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "garage/ui_pnl_new_car.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/ui/ui.h"

using namespace platform;

Wheel_Buttons* Wheel_Buttons::Instance = nullptr;

namespace {
SA_STATIC_RESET(Wheel_Buttons, [] { Wheel_Buttons::Instance = nullptr; });

// "Deep_Dish" reads "Deep Dish".
std::string DisplayName(std::string id) {
  std::replace(id.begin(), id.end(), '_', ' ');
  return id;
}
}  // namespace

Wheel_Buttons::Wheel_Buttons() {
  RegisterMessage("Purchase_Wheels", &Wheel_Buttons::Purchase_Wheels);
  RegisterMessage("Exit_Without_Buying", &Wheel_Buttons::Exit_Without_Buying);
  RegisterMessage("UpdateInfo", &Wheel_Buttons::UpdateInfo);
}

CarManager* Wheel_Buttons::Car() const {
  GameObject* car = GameObject::FindWithTag("Player");
  return car ? car->GetComponent<CarManager>() : nullptr;
}

void Wheel_Buttons::Start() {
  Instance = this;
  // Begins with the car's own wheels as the tried ones, so the first UpdateInfo offers nothing for
  // sale.
  if (CarManager* car = Car()) car->Shopping_Wheel_ID = car->Wheel_ID;
  BuildButtons();
  if (GameObject* pref = BtnPref.get()) pref->SetActive(false);
  started_ = true;
  UpdateInfo();
}

// A wheel won while the garage was open gets its button the next time the shop opens.
void Wheel_Buttons::OnEnable() {
  // The first build belongs to Start; an earlier enable is skipped.
  if (!started_) return;
  BuildButtons();
  UpdateInfo();
}

void Wheel_Buttons::OnDestroy() {
  // Another shop may have taken Instance over since; then it is left alone.
  if (Instance == this) Instance = nullptr;
}

void Wheel_Buttons::BuildButtons() {
  GameManager* gm = GameManager::Instance;
  GameObject* pref = BtnPref.get();
  if (!gm || !pref) {
    if (!pref) Log::Warning("wheel shop: no template button; the shop shows no wheels");
    return;
  }
  std::vector<int> shown;
  for (std::size_t i = 0; i < gm->WheelsList.size(); ++i)
    if (!gm->WheelsList[i].GetHide()) shown.push_back(static_cast<int>(i));
  // Nothing to do while the same wheels are visible. Otherwise the old buttons are destroyed and
  // the row is built anew.
  if (shown == shownWheels_ && buttons_.size() == shown.size()) return;
  for (const auto& b : buttons_)
    if (GameObject* go = b.get()) DestroyImmediate(go);
  buttons_.clear();
  shownWheels_ = shown;

  auto* prefRect = dynamic_cast<RectTransform*>(pref->transform());
  const Vector2 origin = prefRect ? prefRect->anchoredPosition() : Vector2{0, 0};
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // `k` is the place in the grid and `id` the number in WheelsList. They differ once a wheel is
    // hidden: with wheel 1 hidden, place 1 holds wheel 2.
    const int id = shown[k];
    Wheel& wheel = gm->WheelsList[static_cast<std::size_t>(id)];
    GameObject* copy = Instantiate(pref, pref->transform()->parent(), false);
    copy->set_name("Wheel_" + wheel.Id);
    copy->SetActive(true);  // the template itself is hidden once the shop has started
    copy->transform()->SetLocalScale({1, 1, 1});
    if (auto* rect = dynamic_cast<RectTransform*>(copy->transform())) {
      // With 3 columns and 100 x 100 spacing, k = 4 lands in column 1, row 1, which is origin +
      // (100, -100). With Columns at 0 there is no division and the buttons form one row.
      const int col = Columns > 0 ? static_cast<int>(k) % Columns : static_cast<int>(k);
      const int row = Columns > 0 ? static_cast<int>(k) / Columns : 0;
      rect->SetAnchoredPosition(origin + Vector2{col * Spacing.x, -row * Spacing.y});
    }
    Transform* picT = copy->transform()->Find("Pic");
    Image* pic = picT ? picT->gameObject()->GetComponent<Image>() : nullptr;
    Transform* nameT = copy->transform()->Find("Text");
    Text* name = nameT ? nameT->gameObject()->GetComponent<Text>() : nullptr;
    if (pic) {
      pic->sprite = wheel.ShopPic;
      pic->gameObject()->SetActive(wheel.ShopPic.get() != nullptr);
    }
    if (name) name->text = DisplayName(wheel.Id);
    if (auto* button = copy->GetComponent<Button>()) {
      Ref<Wheel_Buttons> self(this);
      button->onClick.AddListener([self, id] {
        if (Wheel_Buttons* shop = self.get()) shop->BtnSelectWheel(id);
      });
    }
    auto* badge = copy->GetComponent<UI_Pnl_NewCar>();
    if (!badge) badge = copy->AddComponent<UI_Pnl_NewCar>();
    // The key the results screen marks a won wheel with.
    badge->Id = "Wheel_ID_" + std::to_string(id);
    badge->Refresh();
    buttons_.push_back(copy);
  }
}

GameObject* Wheel_Buttons::ButtonOf(int id) const {
  // shownWheels_ and buttons_ run in parallel: the same position means the same wheel.
  for (std::size_t k = 0; k < shownWheels_.size() && k < buttons_.size(); ++k)
    if (shownWheels_[k] == id) return buttons_[k].get();
  return nullptr;
}

void Wheel_Buttons::BtnSelectWheel(int id) { StartSequence(Button_Wheel(id)); }

Sequence Wheel_Buttons::Button_Wheel(int id) {
  co_await Seconds(0.3);
  // Manager, wheel and car are looked up after the pause, since the scene may have changed during
  // it.
  GameManager* gm = GameManager::Instance;
  const Wheel* wheel = gm ? gm->WheelAt(id) : nullptr;
  CarManager* car = Car();
  if (!wheel || !car) {
    Log::Warning(Str("wheel shop: wheel ", id, " is not in the list or there is no player car"));
    co_return;
  }
  car->Shopping_Wheel_ID = id;
  car->Update_Shop_Wheels();
  // The price must be set before UpdateInfo, which prints it.
  Wheel_Price = wheel->Price;
  UpdateInfo();
}

void Wheel_Buttons::UpdateInfo() {
  CarManager* car = Car();
  // No player car counts as owned, which hides the buy button and blanks the price.
  const bool own = !car || car->Shopping_Wheel_ID == car->Wheel_ID;
  if (GameObject* buy = Wheel_Buy_Button.get()) buy->SetActive(!own);
  if (Text* t = Wheel_Price_Text.get()) t->text = own ? " " : std::to_string(Wheel_Price) + " Cr.";
}

void Wheel_Buttons::Purchase_Wheels() {
  GameManager* gm = GameManager::Instance;
  CarManager* car = Car();
  if (!gm || !car) {
    Log::Warning("wheel shop: no garage manager or no player car; nothing is bought");
    return;
  }
  // The car's own wheels are not sold to it again.
  if (car->Shopping_Wheel_ID == car->Wheel_ID || !gm->WheelAt(car->Shopping_Wheel_ID)) return;
  // Money equal to the price is enough. With less, the money shop opens and neither the car nor
  // the balance changes.
  if (gm->Player_Money() < Wheel_Price) {
    gm->OpenShop();
    return;
  }
  // Wheel_Price still belongs to the wheel tried last, because Button_Wheel sets it together with
  // Shopping_Wheel_ID. The game is saved last, after the new balance is set.
  car->Wheel_ID = car->Shopping_Wheel_ID;
  MyPlayerPrefs::SetInt(ProgressKeys::CarWheel(car->Car_ID), car->Wheel_ID);
  gm->set_Player_Money(gm->Player_Money() - Wheel_Price);
  gm->Save_Game();
}

void Wheel_Buttons::Exit_Without_Buying() {
  CarManager* car = Car();
  if (!car) return;
  car->Update_Wheels();
  car->Update_Car();
  // Ends the trial; UpdateInfo must come after this to see equal numbers and hide the buy button.
  car->Shopping_Wheel_ID = car->Wheel_ID;
  UpdateInfo();
}
