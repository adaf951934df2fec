#pragma once
// The career's panels: `Main_Menu_Controller_New` switches the main menu and the four career
// tiers; `leagueSetup` is one tier's league panel (only one is active at a time), which opens a
// race's challenge panel and, when a car is refused, its restriction panel.
#include <string>

#include "platform/gameobject.h"

class leagueSetup : public platform::Component {
 public:
  SA_COMPONENT(leagueSetup)
  static leagueSetup* Instance;  // the league panel that is active

  platform::Ref<platform::GameObject> Menu;               // the league's race blocks
  std::string RestrictionPref = "UI/RestrictionPanel";  // restriction panel inside the league
  std::string ChallengePref = "UI/ChallengePanel";      // the default challenge panel
  std::string LoadingPref = "LoadingScreen";            // leaving the league for a race or the garage

  leagueSetup();
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void EventBtn(int Idx);
  void ShowRestriction();
  void HideRestriction();
  void Reject();
  platform::GameObject* Restriction() const { return restriction_.get(); }

 private:
  void EventBtnMessage(const std::string& idx);
  platform::Ref<platform::GameObject> restriction_;
};

class Main_Menu_Controller_New : public platform::Component {
 public:
  SA_COMPONENT(Main_Menu_Controller_New)
  static Main_Menu_Controller_New* Instance;

  platform::Ref<platform::GameObject> Main_Menu, Career_Beginner, Career_Amateur, Career_Professional, Career_Special;

  Main_Menu_Controller_New();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void To_Career_Beginner();
  void To_Career_Amateur();
  void To_Career_Professional();
  void To_Career_Special();
  void To_Main_Menu(bool noSound);
  void To_Main_Menu() { To_Main_Menu(false); }

 private:
  void ToCareer(const char* advert, platform::GameObject* panel);
  void ToMainMenuMessage() { To_Main_Menu(false); }
};

// The interface sounds of the garage manager, when there is one.
namespace GarageSounds {
void Exit();
void Reject();
void Click();
}  // namespace GarageSounds
