#include "content/replay/drone_template.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "content/boot/ui_build.h"
#include "media/play_sound.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene.h"
#include "replay/drone_camera.h"
#include "replay/tech1.h"

using namespace platform;

namespace content {

namespace {

// The camera rides this far above the mount. The mount starts level with the car's origin,
// which sits on the road, and the vertical wander takes it 2.5 m below that.
constexpr float kCameraLift = 3;
// Bank per unit of the mount's sideways motion per frame. At the drone's own default the roll
// sits at its 15 degree limit whenever the drone flies across the world's x axis faster than
// about 1 m/s (at 60 frames a second), which in a race is nearly always; at 2 it follows the
// sideways speed up to about 8 m/s and rarely reaches the limit.
constexpr float kRollAngle = 2;

// Four rotors a few hertz apart beat against each other; a breath of filtered noise is the air
// they push. Whole cycles of every tone fit the clip, so it loops without a seam.
AudioClip* DroneHum() {
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  const int rate = AudioSynth::kRate;
  const float rotors[4] = {117, 121, 124, 129};
  constexpr float kTwoPi = 6.2831853f;
  std::vector<float> v(static_cast<std::size_t>(rate));
  std::uint32_t noise = 0x9e3779b9u;
  float air = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    float hum = 0;
    for (float hz : rotors)
      hum += std::sin(kTwoPi * hz * t) + 0.45f * std::sin(kTwoPi * 2 * hz * t) + 0.2f * std::sin(kTwoPi * 3 * hz * t);
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    air += 0.08f * ((noise & 0xFFFFFF) / 8388608.0f - 1.0f - air);
    v[i] = 0.06f * hum + 0.25f * air;
  }
  AudioClip* c = AudioClip::Create("Drone hum", 1, rate, std::move(v));
  cached = c;
  return c;
}

void BuildDroneCamera(GameObject& root) {
  auto* drone = root.AddComponent<DroneCamera>();
  drone->RollAngle = kRollAngle;
  GameObject* mount = GameObject::Create("CamPos");
  mount->transform()->SetParent(root.transform(), false);
  GameObject* pivot = GameObject::Create("CameraPos");
  pivot->transform()->SetParent(mount->transform(), false);
  pivot->transform()->SetLocalPosition({0, kCameraLift, 0});
  drone->CamPos = mount->transform();
  drone->CameraPos = pivot->transform();

  auto* hum = root.AddComponent<PlaySound>();
  hum->Sound.push_back(Ref<AudioClip>(DroneHum()));
  hum->Loop = true;
  hum->SFX = true;
  hum->Volume = 0.5f;
  drone->Sound = hum;
}

// ---- the tuning panel ----

constexpr Color kPanel{0.08f, 0.09f, 0.11f, 0.92f};
constexpr Color kFieldBack{1, 1, 1, 0.92f};
constexpr Color kLight{0.92f, 0.93f, 0.95f, 1};
constexpr Color kDark{0.1f, 0.1f, 0.12f, 1};

GameObject* Box(const std::string& name, Transform* parent, Vector2 topLeft, Vector2 size, Color color) {
  GameObject* go = ui::UIObject(name, parent);
  ui::RectOf(go)->Place({0, 1}, size, {topLeft.x, -topLeft.y}, Vector2(0, 1));
  go->AddComponent<Image>()->color = color;
  return go;
}

// A text filling its parent, which takes the clicks.
Text* Caption(Transform* parent, const std::string& text, int size, Color color, TextAnchor align) {
  Text* t = ui::MakeText("Text", parent, text, size, {0.5f, 0.5f}, {0, 0});
  ui::RectOf(t->gameObject())->Stretch();
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

// A panel in the middle of the screen: two columns of labelled number fields and a close
// button, over a canvas above the replay's controls.
void BuildTech1(GameObject& root) {
  auto* tech = root.AddComponent<Tech1>();
  GameObject* canvas = ui::MakeCanvas("Canvas", root.transform(), 40);
  constexpr float kRow = 40, kColumn = 330, kTop = 56;
  constexpr int kPerColumn = 8;
  const auto& bindings = Tech1::Bindings();
  GameObject* panel = ui::UIObject("Panel", canvas->transform());
  ui::RectOf(panel)->Place({0.5f, 0.5f}, {2 * kColumn + 20, kTop + kPerColumn * kRow + 64});
  panel->AddComponent<Image>()->color = kPanel;
  Caption(Box("Title", panel->transform(), {20, 10}, {400, 36}, Color(0, 0, 0, 0))->transform(), "Drone camera", 24,
          kLight, TextAnchor::MiddleLeft);
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const Tech1::Binding& b = bindings[i];
    const float x = 20 + static_cast<float>(i / kPerColumn) * kColumn;
    const float y = kTop + static_cast<float>(i % kPerColumn) * kRow;
    Caption(Box(std::string(b.name) + " Label", panel->transform(), {x, y}, {190, 34}, Color(0, 0, 0, 0))->transform(),
            b.name, 17, kLight, TextAnchor::MiddleLeft);
    GameObject* field = Box(b.name, panel->transform(), {x + 196, y}, {110, 34}, kFieldBack);
    auto* input = field->AddComponent<InputField>();
    input->contentType = InputField::ContentType::DecimalNumber;
    input->characterLimit = 12;
    input->textComponent = Caption(field->transform(), "", 17, kDark, TextAnchor::MiddleCenter);
    tech->*b.field = input;
  }
  GameObject* close = Box("Close", panel->transform(), {2 * kColumn - 130, kTop + kPerColumn * kRow + 8}, {140, 40},
                          Color(0.2f, 0.42f, 0.85f, 1));
  Caption(close->transform(), "Close", 20, kLight, TextAnchor::MiddleCenter);
  close->AddComponent<Button>()->onClick.AddPersistent(&root, "Hide");
}

}  // namespace

void RegisterDroneCamera() {
  Resources::RegisterTemplate(DroneCamera::kTemplate, BuildDroneCamera);
  Resources::RegisterTemplate(Tech1::kTemplate, BuildTech1);
}

}  // namespace content
