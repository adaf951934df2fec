#pragma once
// The paint shop: a button per paint tries it on the car tagged "Player" and shows its price;
// buying stores it for that car, leaving puts the bought paint back.
#include <string>
#include <utility>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/render/color.h"

namespace platform {
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace platform

class CarManager;

class Color_Buttons : public platform::Component {
 public:
  SA_COMPONENT(Color_Buttons)
  static constexpr int kPaintButtons = 62;  // "Button_Color_ID0" ... "Button_Color_ID61"
  // The price of paint `paint` (0 for a number outside the table).
  static int PriceOf(int paint);

  int Color_Price = 0;                               // price of the paint being tried
  platform::Ref<platform::GameObject> Game_Manager;  // the garage manager's object, found at start
  platform::Ref<platform::GameObject> Current_Car;   // the car tagged "Player", looked up each frame
  platform::Ref<platform::Text> Color_Price_Text;
  platform::Ref<platform::AudioSource> Menu_Source;
  platform::Ref<platform::AudioClip> Paint_Select;
  platform::Ref<platform::AudioClip> Paint_Buy;

  // The category pages (usual, chrome, matte, special) and their tabs: one page shows at a
  // time, its tab in Tab_Current_Color.
  std::vector<platform::Ref<platform::GameObject>> Categories;
  std::vector<platform::Ref<platform::Image>> Category_Tabs;
  platform::Color Tab_Color = platform::Color::white();
  platform::Color Tab_Current_Color = platform::Color::white();

  Color_Buttons();
  void Start() override;
  void Update() override;

  // Paint button `paint`: try it on the car and show its price.
  void Button_Color_ID(int paint);
  void Purchase_Color();
  void Exit_Without_Buying();
  // Shows category page `index` ("0" ... "3") and hides the others.
  void Show_Category(const std::string& index);
  void ShowCategory(int index);

 private:
  template <int N>
  void Button_Color() {
    Button_Color_ID(N);
  }
  template <std::size_t... N>
  void RegisterPaintButtons(std::index_sequence<N...>) {
    (RegisterMessage("Button_Color_ID" + std::to_string(N), &Color_Buttons::Button_Color<static_cast<int>(N)>), ...);
  }
  CarManager* Car();
  void Play(platform::AudioClip* clip);
};
