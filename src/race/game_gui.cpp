#include "race/game_gui.h"

#include <cmath>
#include <cstdio>

#include "career/challenge_level.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/tutorial.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "media/play_sound.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/player_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "race/apply_drift_points.h"
#include "race/drift_score.h"
#include "race/lap_counter.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/race_recorder.h"

using namespace platform;

GameGUI* GameGUI::Instance = nullptr;
bool GameGUI::Pause = false;

namespace {
SA_STATIC_RESET(GameGUI, [] {
  GameGUI::Instance = nullptr;
  GameGUI::Pause = false;
});

// At least three digits, as the running drift is shown ("007", "-012").
std::string ThreeDigits(int v) {
  char buf[24];
  if (v < 0)
    std::snprintf(buf, sizeof buf, "-%03lld", -static_cast<long long>(v));
  else
    std::snprintf(buf, sizeof buf, "%03d", v);
  return buf;
}
// A float in general number form: 1.5, 2, 1.25.
std::string General(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
VehicleController* PlayerVehicle() {
  CarManager* car = CarManager::Instance;
  return car ? car->GetComponent<VehicleController>() : nullptr;
}
}  // namespace

GameGUI::GameGUI() {
  RegisterMessage("Win", &GameGUI::Win);
  RegisterMessage("Finish", &GameGUI::Finish);
  RegisterMessage("ButtonPause", &GameGUI::ButtonPause);
  RegisterMessage("ButtonResume", &GameGUI::ButtonResume);
  RegisterMessage("ButtonRestart", &GameGUI::ButtonRestart);
  RegisterMessage("ButtonToMainMenu", &GameGUI::ButtonToMainMenu);
  RegisterMessage("ButtonChangeCamera", &GameGUI::ButtonChangeCamera);
}

void GameGUI::Awake() {
  Instance = this;
  // A tutorial card holds the race the way the pause button does, without the menu: the card
  // is what the player reads, and closing it lets the race go on.
  Tutorial::PauseRace = [] {
    if (GameGUI* hud = Instance; hud && !Pause) hud->Hold();
  };
  Tutorial::ClearPause = [] {
    GameGUI* hud = Instance;
    // Without a pause menu to resume from, closing the card resumes.
    if (hud && !hud->pauseMenu_.get())
      hud->ButtonResume();
    else
      Pause = false;
  };
}

void GameGUI::Start() {
  SetText(SpeedUnit, VehicleSettings::speedUnitName());
  SetQuality();
  StartSequence(StartRace());
}

Sequence GameGUI::StartRace() {
  RaceEnvironment::isStart = false;
  // A scene change still under way: the track's additive scene may not be there yet.
  co_await While([] { return RaceEnvironment::isLoading && !RaceEnvironment::isLoaded; });
  GameManager* gm = GameManager::Instance;
  if (!gm) {
    // A race scene opened on its own (tests, --scene) has no garage manager yet.
    Log::Warning("race HUD: there is no GameManager; creating one to spawn the car");
    gm = GameManager::Create();
  }
  RaceRecorder* rec = RaceRecorder::Instance;
  // Beside the ghost when there is one; without one the car stands on the start point, and
  // its run is recorded as started there.
  if (!rec || !rec->HasRec()) RaceRecorder::Side = 0;
  const float side = static_cast<float>(RaceRecorder::Side);
  gm->Active_Car_Spawn(Vector3(3.0f * side, 0, 0));
  if (rec && rec->HasRec()) rec->GetReady();
  co_await NextFrame();
  AudioListener::volume = GameEnvironment::SoundVolume * 0.5f;
  VehicleSettings::tiltSensitivity = GameEnvironment::GyroSens;
  if (!FindObjectOfType<Challenge_Level>()) gameObject()->AddComponent<Challenge_Level>();
  co_await Until([] { return CarManager::Instance != nullptr; });
  CarManager* car = CarManager::Instance;
  SetText(ScoreToBeat, std::to_string(RaceEnvironment::Score));
  // Practice has nothing to beat: its box stays out of the way.
  if (Text* t = ScoreToBeat.get(); t && t->transform()->parent())
    t->transform()->parent()->gameObject()->SetActive(RaceEnvironment::isRace);
  std::string multiplier = "x";
  multiplier += General(car->Score_Multiplier);
  multiplier += ' ';
  SetText(Multiplier, multiplier);
  SetText(OveralScore, "0");
  SetText(Credits, "0");
  SetActive(Drift, false);
  if (Text* t = DriftText.get()) DriftColor = t->color;
  if (Text* t = OveralScore.get()) OveralScoreColor = t->color;
  VehicleController* vc = car->GetComponent<VehicleController>();
  if (auto* dash = GetComponent<DashboardInputs>(); dash && vc) dash->vehicle = Ref<VehicleController>(vc);
  if (ChaseCamera* cam = ChaseCamera::Current()) {
    if (!cam->target.get()) cam->target = Ref<Transform>(car->transform());
    cam->SetMode(MyPlayerPrefs::GetInt(ProgressKeys::HUDCamera, 0));
    cam->Snap();
  }
  RaceLaunch::PrepareCar(car->gameObject());
  if (!RaceEnvironment::isLoading) RaceEnvironment::isLoaded = true;
  prepared_ = true;
  StartSequence(CountDown());
  StartSequence(HandBrake());
}

Sequence GameGUI::CountDown() {
  co_await Seconds(1);
  SetActive(Counter, true);
  if (PlaySound* s = CounterSound.get()) s->PlayClip(0, 1);
  co_await Seconds(3);
  RaceRecorder* rec = RaceRecorder::Instance;
  if (rec) rec->PlayRec();
  RaceEnvironment::isStart = true;
  if ((rec = RaceRecorder::Instance)) rec->StartRec();
  ElapsetTime = 0;
  co_await Seconds(2);
  SetActive(Counter, false);
}

Sequence GameGUI::HandBrake() {
  Ref<VehicleController> car(PlayerVehicle());
  if (VehicleController* vc = car.get()) vc->canControl = false;
  co_await Until([] { return RaceEnvironment::isStart; });
  if (VehicleController* vc = car.get()) vc->canControl = true;
}

void GameGUI::Update() {
  ElapsetTime += Time::deltaTime();
  // Escape (the phone's back key) pauses; with the pause menu open it is the menu's back key,
  // and without a pause menu it resumes. A race held by a tutorial card waits for the card.
  // On a pad Start does the same, and B (the handbrake while driving) only leaves the pause.
  const bool back = Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::Start) ||
                    (Pause && Input::GetGamepadButtonDown(GamepadButton::B));
  if (back && prepared_ && !finishScreen_.get()) {
    if (GameObject* menu = pauseMenu_.get())
      menu->SendMessage("Back");
    else if (!Pause || !PausePref.get())
      ButtonPause();
  }
  DashboardInputs* dash = dashboard_.get();
  if (!dash) {
    dash = GetComponent<DashboardInputs>();
    if (!dash) dash = DashboardInputs::Current();
    dashboard_ = Ref<DashboardInputs>(dash);
  }
  if (!dash) return;
  const long long speed = std::llround(dash->speed);
  if (speed != shownSpeed_ || !Speed.get() || Speed->text.empty()) {
    shownSpeed_ = speed;
    SetText(Speed, std::to_string(speed));
  }
  if (GameObject* n = Needle.get()) n->transform()->SetLocalEulerAngles({0, 0, dash->RPMNeedleRotation});
}

void GameGUI::ShowDrift(int val) {
  SetActive(Drift, true);
  SetText(Score, ThreeDigits(val));
}

void GameGUI::ShowDrift(int val, Color col, int val1) {
  SetText(HitPenalty, "");
  SetActive(Drift, true);
  SetText(Score, std::to_string(val));
  StartSequence(DriftFlash(col, -val1));
}

Sequence GameGUI::DriftFlash(Color col, int penalty) {
  if (penalty != 0) SetText(HitPenalty, std::to_string(penalty));
  if (Text* t = DriftText.get()) t->color = col;
  co_await Seconds(0.5);
  if (Text* t = DriftText.get()) t->color = DriftColor;
  SetText(HitPenalty, "");
  Drift_Score* ds = Drift_Score::Instance;
  SetActive(Drift, ds && ds->Current_Drift_Score > 0);
}

void GameGUI::ShowOveralScore() {
  Drift_Score* ds = Drift_Score::Instance;
  if (!ds) return;
  SetText(OveralScore, std::to_string(ds->Overall_Score));
  SetText(Credits, std::to_string(ds->Credits_Earned));
  if (ds->Overall_Score != _overalScore) {
    _overalScore = ds->Overall_Score;
    StartSequence(ScoreFlash());
  }
}

Sequence GameGUI::ScoreFlash() {
  if (Text* t = OveralScore.get()) t->color = Color::green();
  co_await Seconds(0.2);
  if (Text* t = OveralScore.get()) t->color = OveralScoreColor;
}

void GameGUI::SetQuality() {
  const bool hi = GameEnvironment::QualityHi;
  for (const auto& o : OffMedObj)
    if (GameObject* go = o.get()) go->SetActive(hi);
  for (const auto& c : OffMedCom)
    if (Component* comp = c.get()) comp->set_enabled(hi);
}

void GameGUI::Finish() {
  StopAllSequences();
  // A drift flash cut short leaves its colour: put the label back.
  if (Text* t = DriftText.get(); t && prepared_) t->color = DriftColor;
  if (Text* t = OveralScore.get(); t && prepared_) t->color = OveralScoreColor;
  if (!RaceEnvironment::isStart) return;  // not racing, or already finished

  int score = 0, credits = 0;
  if (Drift_Score* ds = Drift_Score::Instance) {
    ds->Overall_Score += Drift_Score::RoundDrift(ds->Current_Drift_Score);
    ds->Credits_Earned = ds->Overall_Score / 2;
    // Banked now: a bank timer still running must not add the same drift again.
    ds->Current_Drift_Score = 0;
    ds->Last_Drift_Score = 0;
    if (ApplyDriftPoints* bar = ApplyDriftPoints::Instance) bar->SetZero();
    score = ds->Overall_Score;
    credits = ds->Credits_Earned;
  }
  RaceEnvironment::RaceScore = score;
  RaceEnvironment::RaceCredits = credits;

  const bool online = OnlineRace();
  if (online && !RaceLaunch::OpponentGhostLoaded()) {
    // Nobody to beat: such a race must not pay out, whatever its score.
    Log::Warning("race HUD: an online race ended without the opponent's ghost; no win and no credits");
    RaceEnvironment::RaceCredits = 0;
    RaceEnvironment::isWin = false;
  } else if (online) {
    RaceEnvironment::isWin = score > RaceRecorder::Instance->Scores;
  } else {
    RaceEnvironment::isWin = score >= RaceEnvironment::Score;
  }
  if (RaceEnvironment::Laps > 0) {
    if (LapCounter* lc = LapCounter::Instance; lc && lc->MaxLap >= lc->CurrentLap()) RaceEnvironment::isWin = false;
  }
  SetActive(ControlsCanvas, false);
  RaceEnvironment::isStart = false;
  std::string replay;
  if (RaceRecorder* rec = RaceRecorder::Current()) {
    rec->StopRec();
    replay = rec->KeepRun();
  }

  GameObject* tmpl = FinishPref.get();
  if (RaceEnvironment::isRace && RaceEnvironment::Setup && !RaceEnvironment::Setup->Race.FinishUI.empty()) {
    const std::string& path = RaceEnvironment::Setup->Race.FinishUI;
    if (GameObject* own = Resources::Load(path))
      tmpl = own;
    else
      Log::Warning(Str("race HUD: the race's results screen \"", path, "\" is missing; using the default"));
  }
  if (tmpl) {
    GameObject* screen = Instantiate(tmpl, transform());
    screen->transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = dynamic_cast<RectTransform*>(screen->transform())) rt->SetAnchoredPosition({0, 0});
    finishScreen_ = Ref<GameObject>(screen);
  } else {
    Log::Warning("race HUD: no results screen to show");
  }
  RaceLaunch::ReportFinish(FinishedBy.empty() ? "laps" : FinishedBy, replay);
}

void GameGUI::Win() {
  if (Drift_Score* ds = Drift_Score::Instance) {
    ds->Overall_Score = RaceEnvironment::Score;
    // Exactly the target: a drift still running is not added on top.
    ds->Current_Drift_Score = 0;
  }
  if (LapCounter* lc = LapCounter::Instance) lc->lap = lc->MaxLap + 1;
  RaceEnvironment::isStart = true;
  if (FinishedBy.empty()) FinishedBy = "target";
  Finish();
}

bool GameGUI::OnlineRace() {
  return RaceEnvironment::isRace && RaceEnvironment::Setup && RaceEnvironment::Setup->Race.OnLine;
}

void GameGUI::Hold() {
  SetActive(ControlsCanvas, false);
  Pause = true;
  Time::set_timeScale(0);
  AudioListener::volume = 0;
  SetActive(Top, false);
  SetActive(ShootCamBtn, false);
}

void GameGUI::ButtonPause() {
  if (Pause && !pauseMenu_.get() && !PausePref.get()) {
    // Without a pause menu the pause button resumes again.
    ButtonResume();
    return;
  }
  if (pauseMenu_.get()) return;  // one menu at a time
  Hold();
  if (GameObject* tmpl = PausePref.get()) {
    GameObject* menu = Instantiate(tmpl, transform());
    menu->transform()->SetLocalPosition({0, 0, 0});
    menu->transform()->SetLocalScale({1, 1, 1});
    pauseMenu_ = Ref<GameObject>(menu);
  }
}

void GameGUI::ButtonResume() {
  if (GameObject* menu = pauseMenu_.get()) Destroy(menu);
  Pause = false;
  Time::set_timeScale(1);
  AudioListener::volume = GameEnvironment::SoundVolume * 0.5f;
  SetActive(Top, true);
  SetActive(ShootCamBtn, true);
  SetActive(ControlsCanvas, true);
}

void GameGUI::ButtonRestart() {
  Pause = false;
  Time::set_timeScale(1);
  const GameObject* fade = FadeInPref.get();
  if (RaceEnvironment::SceneName.empty())
    GameEnvironment::LoadLevel(SceneManager::GetActiveScene().name(), "", fade);
  else
    GameEnvironment::LoadLevel(RaceEnvironment::SceneName, RaceEnvironment::AddSceneName, fade);
}

void GameGUI::ButtonToMainMenu() {
  Pause = false;
  Time::set_timeScale(1);
  RaceEnvironment::Reset();
  GameEnvironment::LoadLevel("main_menu", "", FadeInPref.get());
}

void GameGUI::ButtonChangeCamera() {
  if (MobileButtons* b = MobileButtons::Current())
    b->NextCamera();
  else if (ChaseCamera* cam = ChaseCamera::Current())
    cam->NextMode();
  if (ChaseCamera* cam = ChaseCamera::Current()) MyPlayerPrefs::SetInt(ProgressKeys::HUDCamera, cam->cameraMode);
}

void GameGUI::OnDestroy() {
  if (Instance == this) {
    Instance = nullptr;
    Tutorial::PauseRace = nullptr;
    Tutorial::ClearPause = nullptr;
  }
  RaceRecorder::Destroy();
}
