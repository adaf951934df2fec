/*
 * Runs the pause menu of the desktop race on top of PauseMenuBase, which supplies resume, restart,
 * exit and closing. OnEnable fills the widgets from GameEnvironment without raising events, and
 * Start attaches the listeners. From then on the handlers read their own widgets rather than a
 * passed value, update GameEnvironment and write the preference themselves, so there is no saving
 * step at closing.
 */
#include "race/game_pause_pc.h"

#include <algorithm>
#include <optional>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "race/game_gui.h"
#include "replay/build_swich_camera.h"

using namespace platform;

namespace {
// The one spelling of a size, such as 1920x1080: the list entries and the current size are both
// made here, so comparing texts finds the current entry.
std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
}  // namespace

GamePausePC::GamePausePC() {
  RegisterMessage("SetWinMode", &GamePausePC::SetWinMode);
  RegisterMessage("SetResolution", &GamePausePC::SetResolution);
  RegisterMessage("SetSoundVolume", &GamePausePC::SetSoundVolume);
}

Toggle* GamePausePC::QualityToggle(int q) const {
  switch (q) {
    case 0:
      return Ultra.get();
    case 1:
      return Hi.get();
    case 2:
      return Medium.get();
    case 3:
      return Low.get();
    default:
      return nullptr;
  }
}

// Shows the settings as they are; nothing is raised, so opening the menu changes nothing.
void GamePausePC::OnEnable() {
  if (Slider* s = Sound.get()) s->SetValueWithoutNotify(GameEnvironment::SoundVolume);
  if (Slider* s = Music.get()) s->SetValueWithoutNotify(GameEnvironment::MusicVolume);
  if (Dropdown* d = Resolution.get()) {
    std::vector<std::string> sizes;
    // A screen can list one size several times with different refresh rates; the dropdown gets
    // each text once, in the order of first appearance. The type is qualified because the member
    // Resolution hides its name.
    for (const platform::Resolution& r : Screen::resolutions()) {
      std::string text = SizeText(r.width, r.height);
      if (std::find(sizes.begin(), sizes.end(), text) == sizes.end()) sizes.push_back(text);
    }
    d->ClearOptions();
    d->AddOptions(sizes);
    const std::string current = SizeText(GameEnvironment::PC_Resolution.width, GameEnvironment::PC_Resolution.height);
    auto at = std::find(sizes.begin(), sizes.end(), current);
    // A current size that the screen does not list shows the first entry; being silent, this
    // leaves PC_Resolution as it is.
    d->SetValueWithoutNotify(at == sizes.end() ? 0 : static_cast<int>(at - sizes.begin()));
    d->RefreshShownValue();
  }
  if (Toggle* t = WinMode.get()) t->SetIsOnWithoutNotify(GameEnvironment::WinMode);
  for (int q = 0; q < 4; ++q)
    if (Toggle* t = QualityToggle(q)) t->SetIsOnWithoutNotify(q == static_cast<int>(GameEnvironment::PC_Setting));
  PauseMenuBase::OnEnable();
}

void GamePausePC::Start() {
  PauseMenuBase::Start();
  if (Slider* s = Sound.get()) s->onValueChanged.AddListener([this](float) { SetSoundVolume("Sound"); });
  if (Slider* s = Music.get()) s->onValueChanged.AddListener([this](float) { SetSoundVolume("Music"); });
  if (Dropdown* d = Resolution.get()) d->onValueChanged.AddListener([this](int) { SetResolution(); });
  if (Toggle* t = WinMode.get()) t->onValueChanged.AddListener([this](bool) { SetWinMode(); });
  // Each preset reports, turned on or off: SetQuality acts only for the one turned on.
  for (int q = 0; q < 4; ++q)
    if (Toggle* t = QualityToggle(q)) t->onValueChanged.AddListener([this, q](bool) { SetQuality(q); });
}

void GamePausePC::SetQuality(int q) {
  Toggle* t = QualityToggle(q);
  // Choosing Medium over Hi raises both toggles' events: q = 1 finds its toggle off and returns, q
  // = 2 goes on and stores 2.
  if (!t || !t->isOn()) return;
  if (q == static_cast<int>(GameEnvironment::PC_Setting)) return;
  GameEnvironment::SetPCSetting(q);
  MyPlayerPrefs::SetInt(ProgressKeys::PCSettings, q);
  if (BuildSwichCamera* cams = BuildSwichCamera::Instance) cams->SetQuality();
}

void GamePausePC::SetWinMode() {
  Toggle* t = WinMode.get();
  if (!t) return;
  GameEnvironment::WinMode = t->isOn();
  // Full screen while a window is wanted, or a window while full screen is wanted.
  if (Screen::fullScreen() == GameEnvironment::WinMode) {
    platform::Resolution size = GameEnvironment::PC_Resolution;
    if (size.width <= 0 || size.height <= 0) size = Screen::currentResolution();
    Screen::SetResolution(size.width, size.height, !GameEnvironment::WinMode);
  }
  MyPlayerPrefs::SetInt(ProgressKeys::PCWinMode, GameEnvironment::WinMode ? 1 : 0);
}

void GamePausePC::SetResolution() {
  Dropdown* d = Resolution.get();
  if (!d) return;
  std::string caption;
  // The shown caption is preferred; without a caption widget the selected option's text is used,
  // and an index outside the list leaves the caption empty.
  if (Text* t = d->captionText.get())
    caption = t->text;
  else if (d->value() >= 0 && d->value() < static_cast<int>(d->options.size()))
    caption = d->options[static_cast<std::size_t>(d->value())].text;
  std::optional<platform::Resolution> size = GameEnvironment::ParseResolution(caption);
  if (!size) {
    Log::Warning(Str("pause menu: the resolution \"", caption, "\" is not WIDTHxHEIGHT; nothing changes"));
    return;
  }
  // Set before the comparison below, so a later SetWinMode uses this size even when the screen
  // already has it and nothing is applied now.
  GameEnvironment::PC_Resolution = *size;
  const platform::Resolution current = Screen::currentResolution();
  if (size->width == current.width && size->height == current.height) return;  // unchanged: nothing stored
  Screen::SetResolution(size->width, size->height, !GameEnvironment::WinMode);
  MyPlayerPrefs::SetString(ProgressKeys::PCResolution, caption);
}

void GamePausePC::SetSoundVolume(const std::string& Type) {
  // Sound is written straight to GameEnvironment, while music goes through SetMusicVolume; any
  // other name changes neither, yet SaveVolume still runs.
  if (Type == "Sound") {
    if (Slider* s = Sound.get()) GameEnvironment::SoundVolume = s->value();
  } else if (Type == "Music") {
    if (Slider* s = Music.get()) GameEnvironment::SetMusicVolume(s->value());
  }
  GameEnvironment::SaveVolume();
}
