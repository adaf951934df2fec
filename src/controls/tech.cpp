/*
 * Runs the tuning panel over a race it holds still. Open makes the panel from its template;
 * enabling it records it in g_open, freezes the race, picks up the current car and fills the
 * widgets. Edits come back as named messages and are written straight into the vehicle controller,
 * so there is no separate apply step. Close destroys the object, and disabling it lets the race
 * run again.
 */
#include "controls/tech.h"

#include <algorithm>

#include "controls/drive_controls.h"
#include "controls/number_text.h"
#include "core/game_environment.h"
#include "garage/car_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/game_gui.h"

using namespace platform;

namespace {
Ref<Tech> g_open;
SA_STATIC_RESET(Tech, [] { g_open = Ref<Tech>(); });

void SetControlsShown(bool on) {
  DriveControls* dc = DriveControls::Instance;
  if (GameObject* ui = dc ? dc->CarControlUI.get() : nullptr) ui->SetActive(on);
}

// The field's number within [lo, hi] into `value`; a text that is no number leaves the value
// and shows it again.
void ReadField(const Ref<InputField>& field, float& value, float lo, float hi, const char* what) {
  InputField* f = field.get();
  if (!f) return;
  if (std::optional<float> v = ParseFloatText(f->text())) {
    if (*v < lo || *v > hi)
      Log::Warning(Str("tuning: ", what, " ", f->text(), " is out of ", lo, "..", hi, "; kept inside"));
    // In a 0..90 field, 120 is logged and stored as 90.
    value = std::clamp(*v, lo, hi);
  } else {
    Log::Warning(Str("tuning: ", what, " \"", f->text(), "\" is not a number; unchanged"));
  }
  // Runs for accepted and refused text alike, so the field ends up showing the value in force.
  // Setting it without notification keeps this from raising the field's own change event again.
  f->SetTextWithoutNotify(FloatText(value));
}
}  // namespace

// The handlers are reached by these strings, so a changed name must also change wherever the
// message is sent from.
Tech::Tech() {
  RegisterMessage("MaxSteer", &Tech::MaxSteer);
  RegisterMessage("MaxSteerX", &Tech::MaxSteerX);
  RegisterMessage("Spd", &Tech::Spd);
  RegisterMessage("OnABS", &Tech::OnABS);
  RegisterMessage("OnTCS", &Tech::OnTCS);
  RegisterMessage("OnESP", &Tech::OnESP);
  RegisterMessage("Close", &Tech::Close);
}

Tech* Tech::Open() {
  // An open panel sets the pause flag itself, so this test must come before the pause check;
  // otherwise a second call would return null instead of the open panel.
  if (Tech* open = g_open.get()) return open;
  // Closing it lets the race run again, which must not happen under a pause menu.
  if (GameGUI::Pause) {
    Log::Warning("tuning: the race is paused; the panel opens only over a running race");
    return nullptr;
  }
  GameObject* tmpl = Resources::Load(kTemplate);
  if (!tmpl) {
    Log::Warning("tuning: the panel's template is missing");
    return nullptr;
  }
  GameObject* panel = Instantiate(tmpl, GameGUI::Instance ? GameGUI::Instance->transform() : nullptr);
  return panel->GetComponent<Tech>();
}

VehicleController* Tech::Controller() const { return controller_.get(); }

void Tech::OnEnable() {
  g_open = Ref<Tech>(this);
  GameGUI::Pause = true;
  SetControlsShown(false);
  Time::set_timeScale(0);
  AudioListener::volume = 0;
  CarManager* car = CarManager::Instance;
  controller_ = Ref<VehicleController>(car ? car->Vehicle() : nullptr);
  // The panel still opens without a car: the fields stay blank, the switches are off and the edit
  // handlers do nothing.
  if (!Controller()) Log::Warning("tuning: there is no car to tune");
  Show();
}

// Copies the car's values into the widgets. The setters that do not notify are needed here, or
// filling the panel would run the handlers that write to the car.
void Tech::Show() {
  VehicleController* vc = Controller();
  auto field = [](const Ref<InputField>& f, const std::string& text) {
    if (InputField* i = f.get()) i->SetTextWithoutNotify(text);
  };
  auto toggle = [](const Ref<Toggle>& t, bool on) {
    if (Toggle* g = t.get()) g->SetIsOnWithoutNotify(on);
  };
  field(MaxSteerAngle, vc ? FloatText(vc->maxSteerAngle) : "");
  field(MaxSteerAngleXSpeed, vc ? FloatText(vc->highSpeedSteerAngle) : "");
  field(XSpeed, vc ? FloatText(vc->highSpeedSteerAngleAtSpeed) : "");
  toggle(ABS, vc && vc->ABS);
  toggle(TCS, vc && vc->TCS);
  toggle(ESP, vc && vc->ESP);
}

// Goes back to fixed values, not to those found on enabling: the time scale becomes 1 and the
// listener gets half the sound setting, so 0.8 gives 0.4.
void Tech::OnDisable() {
  GameGUI::Pause = false;
  SetControlsShown(true);
  Time::set_timeScale(1);
  AudioListener::volume = GameEnvironment::SoundVolume * 0.5f;
}

void Tech::OnDestroy() {
  // Cleared only if it still refers to this panel, so a late destruction cannot forget a newer
  // one.
  if (g_open.get() == this) g_open = Ref<Tech>();
}

void Tech::MaxSteer() {
  if (VehicleController* vc = Controller()) ReadField(MaxSteerAngle, vc->maxSteerAngle, 0, 90, "the steering angle");
}
void Tech::MaxSteerX() {
  if (VehicleController* vc = Controller())
    ReadField(MaxSteerAngleXSpeed, vc->highSpeedSteerAngle, 0, 90, "the steering angle at speed");
}
void Tech::Spd() {
  if (VehicleController* vc = Controller()) ReadField(XSpeed, vc->highSpeedSteerAngleAtSpeed, 0, 1000, "the speed");
}
void Tech::OnABS() {
  if (VehicleController* vc = Controller(); vc && ABS.get()) vc->ABS = ABS->isOn();
}
void Tech::OnTCS() {
  if (VehicleController* vc = Controller(); vc && TCS.get()) vc->TCS = TCS->isOn();
}
void Tech::OnESP() {
  if (VehicleController* vc = Controller(); vc && ESP.get()) vc->ESP = ESP->isOn();
}

void Tech::Close() { Destroy(gameObject()); }
