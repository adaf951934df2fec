/*
 * Switches between the main menu, the four career tiers and the panels a league opens.
 * Main_Menu_Controller_New shows either the main menu or one tier. An enabled leagueSetup becomes
 * the one active Instance, which other screens use to find their way back. EventBtn swaps the
 * league's Menu for a challenge panel, and Menu returns when that panel exits, fails to open or
 * the league is disabled.
 */
#include "career/league_setup.h"

#include "career/challenge_setup.h"
#include "core/game_environment.h"
#include "garage/game_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "race/race_catalogue.h"

using namespace platform;

leagueSetup* leagueSetup::Instance = nullptr;
Main_Menu_Controller_New* Main_Menu_Controller_New::Instance = nullptr;
SA_STATIC_RESET(leagueSetup, [] {
  leagueSetup::Instance = nullptr;
  Main_Menu_Controller_New::Instance = nullptr;
});

namespace GarageSounds {
namespace {
// Takes a pointer to the GameManager field instead of a clip, so the field is read only once a
// manager is known to exist.
void Play(Ref<AudioClip> GameManager::*clip) {
  if (GameManager* gm = GameManager::Instance) gm->PlaySound((gm->*clip).get());
}
}  // namespace
void Exit() { Play(&GameManager::GUIExit); }
void Reject() { Play(&GameManager::GUIReject); }
void Click() { Play(&GameManager::GUIui); }
}  // namespace GarageSounds

// ---- league panel ----

leagueSetup::leagueSetup() {
  RegisterMessage("EventBtn", &leagueSetup::EventBtnMessage);
  RegisterMessage("ShowRestriction", &leagueSetup::ShowRestriction);
  RegisterMessage("HideRestriction", &leagueSetup::HideRestriction);
  RegisterMessage("Reject", &leagueSetup::Reject);
}

void leagueSetup::OnEnable() {
  // The old league is switched off while it is still Instance, so its OnDisable passes the test
  // there and shows its Menu again. Assigning Instance first would make that call return early.
  if (Instance && Instance != this) Instance->gameObject()->SetActive(false);
  Instance = this;
}

void leagueSetup::OnDisable() {
  if (Instance != this) return;
  Instance = nullptr;
  SetActive(Menu, true);
}

void leagueSetup::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void leagueSetup::EventBtn(int Idx) {
  SetActive(Menu, false);
  std::optional<RaceSetup> race = GameEnvironment::GetRaceByIdx(Idx);
  // A race can bring its own panel; an unknown race number still opens the default one.
  const std::string& path = race && !race->StartUI.empty() ? race->StartUI : ChallengePref;
  GameObject* panel = PlaceCareerTemplate(path, transform());
  ChallengeSetup* setup = panel ? panel->GetComponentInChildren<ChallengeSetup>(true) : nullptr;
  if (!setup) {
    Log::Error(Str("league: \"", path, "\" has no challenge panel; race ", Idx, " is not opened"));
    if (panel) Destroy(panel);
    SetActive(Menu, true);
    return;
  }
  // The panel looks its race up in Start, so the number has to be in place before that runs.
  setup->Challenge_ID = Idx;
}

void leagueSetup::EventBtnMessage(const std::string& idx) {
  // stoi throws on text without a leading number and on values too large for int, but reads
  // "12abc" as 12. An exception out of EventBtn would be logged with the same words.
  try {
    EventBtn(std::stoi(idx));
  } catch (const std::exception&) {
    Log::Error(Str("league: \"", idx, "\" is not a race number"));
  }
}

void leagueSetup::ShowRestriction() {
  if (restriction_) return;
  restriction_ = PlaceCareerTemplate(RestrictionPref, transform());
}

void leagueSetup::HideRestriction() {
  if (GameObject* go = restriction_.get()) Destroy(go);
  // Cleared at once, so ShowRestriction can place a new panel straight away.
  restriction_ = nullptr;
}

void leagueSetup::Reject() { GarageSounds::Reject(); }

// ---- main menu and the four tiers ----

Main_Menu_Controller_New::Main_Menu_Controller_New() {
  RegisterMessage("To_Career_Beginner", &Main_Menu_Controller_New::To_Career_Beginner);
  RegisterMessage("To_Career_Amateur", &Main_Menu_Controller_New::To_Career_Amateur);
  RegisterMessage("To_Career_Professional", &Main_Menu_Controller_New::To_Career_Professional);
  RegisterMessage("To_Career_Special", &Main_Menu_Controller_New::To_Career_Special);
  RegisterMessage("To_Main_Menu", &Main_Menu_Controller_New::ToMainMenuMessage);
}

void Main_Menu_Controller_New::Awake() { Instance = this; }

void Main_Menu_Controller_New::Start() {
  Instance = this;
  // The menu a scene opens with comes up without the exit sound.
  To_Main_Menu(true);
}

void Main_Menu_Controller_New::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Every tier except the requested one is switched off, so a tier that is already open is not
// turned off and on again. With a null panel all four end up hidden.
void Main_Menu_Controller_New::ToCareer(const char* advert, GameObject* panel) {
  if (GameObject* bridge = GameObject::Find("ADSS")) bridge->SendMessage(advert);
  SetActive(Main_Menu, false);
  for (const Ref<GameObject>* tier : {&Career_Beginner, &Career_Amateur, &Career_Professional, &Career_Special})
    if (GameObject* go = tier->get(); go && go != panel) go->SetActive(false);
  if (panel) panel->SetActive(true);
}

void Main_Menu_Controller_New::To_Career_Beginner() { ToCareer("ShowCarrerLeagueAD", Career_Beginner.get()); }
void Main_Menu_Controller_New::To_Career_Amateur() { ToCareer("ShowCarrerLeagueAD", Career_Amateur.get()); }
void Main_Menu_Controller_New::To_Career_Professional() { ToCareer("ShowCarrerLeagueAD", Career_Professional.get()); }
void Main_Menu_Controller_New::To_Career_Special() { ToCareer("ShowSpecialPromotionAD", Career_Special.get()); }

void Main_Menu_Controller_New::To_Main_Menu(bool noSound) {
  // Each return to the main menu drops the race's car filter; ToGarageWithFilter relies on this
  // order and sets it again afterwards.
  CarFilter::Use = false;
  if (!noSound) GarageSounds::Exit();
  SetActive(Main_Menu, true);
  for (const Ref<GameObject>* tier : {&Career_Beginner, &Career_Amateur, &Career_Professional, &Career_Special})
    SetActive(*tier, false);
}
