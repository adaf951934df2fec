#pragma once
// Three garage components from before GameManager took over; some scenes still carry them.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Text;
}

// Shows and saves a balance of its own ("Player_Money").
class Money_Manager : public platform::Component {
 public:
  SA_COMPONENT(Money_Manager)
  int Player_Money = 0;
  void Start() override;
  void Update() override;  // writes the balance with " Cr." into "Current_Money_Text"
  void Save_Money();
};

// A five-car shop over its own list of car templates.
class Car_Buy_Manager : public platform::Component {
 public:
  SA_COMPONENT(Car_Buy_Manager)
  std::vector<platform::Ref<platform::GameObject>> Garage_Cars;  // car templates
  int Shown_Car_ID = 0;
  int Selected_Car_ID = 0;
  platform::Ref<platform::GameObject> Spawned_Car;
  platform::Ref<platform::Text> Car_ID_Text;     // "Current_Car_ID " + number
  platform::Ref<platform::Text> Car_Price_Text;  // price + " Cr."
  platform::Ref<platform::GameObject> Buy_Button;
  platform::Ref<platform::GameObject> Select_Button;
  platform::Ref<platform::Text> Buy_Button_Text;

  Car_Buy_Manager();
  void Start() override;
  void Update() override;  // the buttons follow the shown car's ownership
  void Exit_Car_Shop();
  void Selecet_Car_1();
  void Selecet_Car_2();
  void Selecet_Car_3();
  void Selecet_Car_4();
  void Selecet_Car_5();

 private:
  void ShowCar(int index);
};

// Keeps one spawned car and paints it with the garage's first paint.
class Main_Menu_Controller : public platform::Component {
 public:
  SA_COMPONENT(Main_Menu_Controller)
  platform::Ref<platform::GameObject> Spawned_Car;
  int Shown_Car_ID = 0;

  Main_Menu_Controller();
  void Change_Color();
  void Show_Car_ID_0();
  void Show_Car_ID_1();
};
