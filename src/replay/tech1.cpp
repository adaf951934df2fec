/*
 * Ties the panel's text fields to the running drone camera through one table of member pointers,
 * walked in both directions. OnEnable writes the drone's values into the fields, and the listeners
 * added by Awake write each edit that parses straight back. Showing the panel also holds the game,
 * and OnDisable undoes that with the time scale OnEnable saved, so the two have to run as a pair.
 */
#include "replay/tech1.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/game_environment.h"
#include "platform/audio/audio_source.h"
#include "platform/time.h"
#include "race/game_gui.h"

using namespace platform;

// Member pointers name a field and a parameter without an object, so one table serves whichever
// panel and drone are live. Some pairs differ in name: MoveAngleSmoosh edits dAngle.
const std::array<Tech1::Binding, 15>& Tech1::Bindings() {
  static const std::array<Binding, 15> bindings = {{
      {"MoveAngleSmoosh", &Tech1::MoveAngleSmoosh, &DroneCamera::dAngle},
      {"minSpeed", &Tech1::minSpeed, &DroneCamera::minSpeed},
      {"maxSpeed", &Tech1::maxSpeed, &DroneCamera::maxSpeed},
      {"minDistance", &Tech1::minDistance, &DroneCamera::minDistance},
      {"maxDistance", &Tech1::maxDistance, &DroneCamera::maxDistance},
      {"UpDistance", &Tech1::UpDistance, &DroneCamera::UpDistance},
      {"DownDistance", &Tech1::DownDistance, &DroneCamera::DownDistance},
      {"MinUpDownPause", &Tech1::MinUpDownPause, &DroneCamera::UpDownPauseMin},
      {"MaxUpDownPause", &Tech1::MaxUpDownPause, &DroneCamera::UpDownPauseMax},
      {"LeftRightDistance", &Tech1::LeftRightDistance, &DroneCamera::LeftRightDistance},
      {"ForwardBackDistance", &Tech1::ForwardBackDistance, &DroneCamera::ForwardBackDistance},
      {"MinMoveTime", &Tech1::MinMoveTime, &DroneCamera::MinMoveTime},
      {"MaxMoveTime", &Tech1::MaxMoveTime, &DroneCamera::MaxMoveTime},
      {"RollAngle", &Tech1::RollAngle, &DroneCamera::RollAngle},
      {"RollSmoosh", &Tech1::RollSmoosh, &DroneCamera::RollSmoosh},
  }};
  return bindings;
}

std::optional<float> Tech1::ParseNumber(const std::string& text) {
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  if (b < e && *b == '+') ++b;  // from_chars takes no plus sign
  float value = 0;
  auto r = std::from_chars(b, e, value);
  // from_chars stops at the first character it cannot use, so "12x" is caught by r.ptr != e. It
  // also reads "inf" and "nan", which isfinite turns away.
  if (b == e || r.ec != std::errc() || r.ptr != e || !std::isfinite(value)) return std::nullopt;
  return value;
}

Tech1::Tech1() { RegisterMessage("Hide", &Tech1::Hide); }

void Tech1::Awake() {
  Ref<Tech1> self(this);
  for (const Binding& b : Bindings()) {
    InputField* field = (this->*b.field).get();
    if (!field) continue;
    float DroneCamera::*parameter = b.parameter;
    // The drone is looked up at each edit, as it may have been replaced or be gone by then. A
    // half-typed "-" does not parse and leaves the old value in force.
    field->onValueChanged.AddListener([self, parameter](const std::string& text) {
      DroneCamera* drone = DroneCamera::Instance;
      if (!self || !drone) return;
      if (std::optional<float> v = ParseNumber(text)) drone->*parameter = *v;
    });
  }
}

void Tech1::OnEnable() {
  GameGUI::Pause = true;
  if (GameGUI* gui = GameGUI::Instance)
    if (GameObject* controls = gui->ControlsCanvas.get()) controls->SetActive(false);
  // Saved before the line below sets 0, or OnDisable would bring back a frozen game.
  timeScale_ = Time::timeScale();
  Time::set_timeScale(0);
  AudioListener::volume = 0;
  DroneCamera* drone = DroneCamera::Instance;
  if (!drone) return;
  for (const Binding& b : Bindings()) {
    InputField* field = (this->*b.field).get();
    if (!field) continue;
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, drone->*b.parameter);  // shortest text that reads back the same
    // Without notify, or Awake's listener would parse the text and write it back to the drone.
    // to_chars adds no terminator, so r.ptr marks the end.
    field->SetTextWithoutNotify(std::string(text, r.ptr));
  }
}

void Tech1::OnDisable() {
  GameGUI::Pause = false;
  Time::set_timeScale(timeScale_);
  // Worked out from the sound setting, not from a saved volume: a setting of 0.8 gives 0.4.
  AudioListener::volume = GameEnvironment::SoundVolume * 0.5f;
}

void Tech1::Hide() { gameObject()->SetActive(false); }
