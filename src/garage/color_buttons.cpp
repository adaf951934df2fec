/*
 * Lets the player try paints on the car and pay for one. A paint button writes only the car's
 * Shopping_Paint_ID and sets Color_Price; Purchase_Color then charges that price and copies the
 * number into Paint_ID, which is the owned paint. Leaving copies the other way, from Paint_ID back
 * to Shopping_Paint_ID. The price therefore belongs to the last paint tried, and a purchase relies
 * on Button_Color_ID having set both.
 */
#include "garage/color_buttons.h"

#include <charconv>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

struct PriceBand {
  int first, last, price;
};
constexpr PriceBand kPrices[] = {{0, 17, 1000}, {18, 25, 3000}, {26, 41, 2500}, {42, 61, 5000}};

}  // namespace

int Color_Buttons::PriceOf(int paint) {
  // Both ends of a band belong to it: paint 17 costs 1000, paint 18 costs 3000, and paint 62
  // matches no band.
  for (const PriceBand& band : kPrices)
    if (paint >= band.first && paint <= band.last) return band.price;
  return 0;
}

Color_Buttons::Color_Buttons() {
  // Message handlers registered here take no paint number, so each paint gets its own
  // instantiation of Button_Color with the number built in.
  RegisterPaintButtons(std::make_index_sequence<kPaintButtons>());
  RegisterMessage("Purchase_Color", &Color_Buttons::Purchase_Color);
  RegisterMessage("Exit_Without_Buying", &Color_Buttons::Exit_Without_Buying);
  RegisterMessage("Show_Category", &Color_Buttons::Show_Category);
}

void Color_Buttons::Start() {
  if (!Game_Manager) Game_Manager = GameManager::Instance ? GameManager::Instance->gameObject() : nullptr;
  if (!Categories.empty()) ShowCategory(0);
}

void Color_Buttons::Update() {
  Current_Car = GameObject::FindWithTag("Player");
  if (Text* t = Color_Price_Text.get()) t->text = std::to_string(Color_Price) + " Cr.";
}

CarManager* Color_Buttons::Car() {
  // A message may come before the first Update has looked the car up.
  if (!Current_Car) Current_Car = GameObject::FindWithTag("Player");
  GameObject* car = Current_Car.get();
  return car ? car->GetComponent<CarManager>() : nullptr;
}

void Color_Buttons::Play(AudioClip* clip) {
  if (AudioSource* src = Menu_Source.get(); src && clip) src->PlayOneShot(clip);
}

void Color_Buttons::Button_Color_ID(int paint) {
  GameManager* gm = GameManager::Instance;
  CarManager* car = Car();
  if (!gm || !car) {
    Log::Warning("paint shop: no garage manager or no player car to paint");
    return;
  }
  // Checked before anything is written, so an unknown paint leaves the preview and its price as
  // they were.
  if (!gm->CarColor(paint)) {
    Log::Warning(Str("paint shop: paint ", paint, " is not in the paint list"));
    return;
  }
  car->Shopping_Paint_ID = paint;
  car->Update_Shop_Color();
  Color_Price = PriceOf(paint);
  Play(Paint_Select.get());
}

void Color_Buttons::Purchase_Color() {
  GameManager* gm = GameManager::Instance;
  CarManager* car = Car();
  if (!gm || !car) {
    Log::Warning("paint shop: no garage manager or no player car; nothing is bought");
    return;
  }
  // The car already wears this paint: there is nothing to pay for.
  if (car->Shopping_Paint_ID == car->Paint_ID || !gm->CarColor(car->Shopping_Paint_ID)) return;
  // A balance equal to the price is enough: 3000 credits buy a 3000 paint and leave 0.
  if (gm->Player_Money() < Color_Price) {
    car->Update_Car();  // the preview goes: the car shows what it owns
    gm->OpenShop();
    return;
  }
  car->Paint_ID = car->Shopping_Paint_ID;
  MyPlayerPrefs::SetInt(ProgressKeys::CarPaint(car->Car_ID), car->Paint_ID);
  car->Update_Car();
  gm->set_Player_Money(gm->Player_Money() - Color_Price);
  // Saving comes last, when the stored paint and the reduced balance are both in place for the
  // account panel's SaveData.
  gm->Save_Game();
  Play(Paint_Buy.get());
}

void Color_Buttons::Exit_Without_Buying() {
  CarManager* car = Car();
  // Cleared before the car check, so the price label drops to 0 even when no car is found.
  Color_Price = 0;
  if (!car) return;
  car->Shopping_Paint_ID = car->Paint_ID;
  car->Update_Color();
}

void Color_Buttons::Show_Category(const std::string& index) {
  int i = -1;
  auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), i);
  // The whole text must be a number: "2x" parses as 2 but stops before the x, and empty text fails
  // to parse. "-1" passes here and is refused by ShowCategory.
  if (ec != std::errc() || end != index.data() + index.size()) {
    Log::Warning(Str("paint shop: \"", index, "\" is no category number"));
    return;
  }
  ShowCategory(i);
}

void Color_Buttons::ShowCategory(int index) {
  if (index < 0 || index >= static_cast<int>(Categories.size())) {
    Log::Warning(Str("paint shop: there is no category ", index));
    return;
  }
  for (std::size_t i = 0; i < Categories.size(); ++i)
    if (GameObject* page = Categories[i].get()) page->SetActive(static_cast<int>(i) == index);
  for (std::size_t i = 0; i < Category_Tabs.size(); ++i)
    if (Image* tab = Category_Tabs[i].get()) tab->color = static_cast<int>(i) == index ? Tab_Current_Color : Tab_Color;
}
