#include "content/replay/replay_viewer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content/boot/ui_build.h"
#include "content/hud/hud_style.h"
#include "core/local_txt.h"
#include "platform/assets.h"
#include "platform/render/texture.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "replay/rec_button.h"
#include "replay/ui_replay.h"

using namespace platform;
using namespace content::ui;

namespace content {

namespace {

const Color kTrack(1, 1, 1, 0.2f);          // the slider's groove
const Color kFace(0.08f, 0.09f, 0.12f, 1);  // a button's face inside its gold rim

// A white icon drawn from a coverage function over [-1, 1] x [-1, 1] (1 inside, 0 outside,
// a pixel-wide soft edge), so the viewer's glyphs need no font. Made once per run.
Sprite* Icon(const std::string& name, float (*coverage)(float u, float v, float pixel)) {
  static std::map<std::string, Ref<Sprite>> made;
  Ref<Sprite>& icon = made[name];
  if (Sprite* s = icon.get()) return s;
  constexpr int n = 96;
  auto* t = Assets::Make<Texture2D>(n, n, name);
  const float pixel = 2.0f / n;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) * pixel - 1, v = (y + 0.5f) * pixel - 1;
      t->SetPixel(x, y, Color(1, 1, 1, std::clamp(coverage(u, v, pixel), 0.0f, 1.0f)));
    }
  icon = Ref<Sprite>(Sprite::Create(t));
  return icon.get();
}
// Distance inside a shape, in pixels, as an edge's coverage.
float Inside(float distance, float pixel) { return distance / pixel + 0.5f; }

Sprite* Round() {
  return Icon("Replay Round", [](float u, float v, float px) { return Inside(1 - std::sqrt(u * u + v * v), px); });
}
// The play triangle, pointing right.
Sprite* Triangle() {
  return Icon("Replay Play", [](float u, float v, float px) {
    const float left = u + 0.55f;                                        // the upright edge
    const float slope = 0.4472136f;                                      // 1 / sqrt(5): edges of slope 1/2
    const float upper = (0.75f - u) * slope - std::fabs(v) * 2 * slope;  // the two sloped edges
    return Inside(std::min(left, upper), px);
  });
}
// A cross: two bars at right angles, turned by 45 degrees.
Sprite* Cross() {
  return Icon("Replay Exit", [](float u, float v, float px) {
    const float a = (u + v) * 0.7071068f, b = (u - v) * 0.7071068f;
    const float bar1 = std::min(0.16f - std::fabs(a), 0.8f - std::fabs(b));
    const float bar2 = std::min(0.16f - std::fabs(b), 0.8f - std::fabs(a));
    return Inside(std::max(bar1, bar2), px);
  });
}

GameObject* Rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color color,
                 Sprite* sprite = nullptr, bool raycast = false) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, size, pos, Vector2(0.5f, 0.5f));  // `pos` is the centre
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->sprite = sprite;
  img->raycastTarget = raycast;
  return go;
}

// A round button on the bar: a dark disc with a gold rim, bound to `message` on the viewer.
GameObject* RoundButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, GameObject* viewer,
                        const char* message) {
  GameObject* go = Rect(name, parent, anchor, {60, 60}, pos, kAccent, Round(), true);
  Rect("Face", go->transform(), {0.5f, 0.5f}, {54, 54}, {0, 0}, kFace, Round());
  go->AddComponent<Button>()->onClick.AddPersistent(viewer, message);
  return go;
}

void BuildReplayViewer(GameObject& root) {
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 30);
  canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  auto* viewer = root.AddComponent<UIReplay>();
  GameObject* panel = UIObject("Panel", canvas->transform());
  RectOf(panel)->Stretch();
  panel->AddComponent<CanvasGroup>();
  Transform* P = panel->transform();
  viewer->Panel = Ref<GameObject>(panel);

  // Top left: what this is. Top right: the way out.
  GameObject* badge = Rect("Badge", P, {0, 1}, {190, 48}, {24 + 95, -24 - 24}, kPanel);
  Rect("Live", badge->transform(), {0, 0.5f}, {16, 16}, {24, 0}, kRed, Round());
  Text* title = MakeText("Title", badge->transform(), "Replay.Title", 24, {0, 0.5f}, {140, 40});
  RectOf(title->gameObject())->Place({0, 0.5f}, {140, 40}, {44 + 70, 0}, Vector2(0.5f, 0.5f));
  title->color = kWhite;
  title->fontStyle = FontStyle::Bold;
  title->alignment = TextAnchor::MiddleLeft;
  title->raycastTarget = false;
  title->gameObject()->AddComponent<LocalTxt>()->ToUpper = true;
  GameObject* exit = RoundButton("ExitBtn", P, {1, 1}, {-24 - 30, -24 - 30}, &root, "Exit");
  exit->GetComponent<Button>()->isBackButton = true;
  Rect("Icon", exit->transform(), {0.5f, 0.5f}, {26, 26}, {0, 0}, kWhite, Cross());

  // The bottom bar: play or pause, the run's position, record.
  GameObject* bar = UIObject("Bar", P);
  RectOf(bar)->SetAnchors({0, 0}, {1, 0});
  RectOf(bar)->SetPivot({0.5f, 0});
  RectOf(bar)->SetSizeDelta({-48, 84});
  RectOf(bar)->SetAnchoredPosition({0, 24});
  bar->AddComponent<Image>()->color = kPanel;
  Transform* B = bar->transform();

  GameObject* play = RoundButton("PlayBtn", B, {0, 0.5f}, {54, 0}, &root, "Play");
  // Nudged right: a triangle's weight sits left of the middle of its box.
  Rect("Icon", play->transform(), {0.5f, 0.5f}, {28, 28}, {2, 0}, kWhite, Triangle());
  GameObject* pause = RoundButton("PauseBtn", B, {0, 0.5f}, {54, 0}, &root, "Pause");
  Rect("Left", pause->transform(), {0.5f, 0.5f}, {7, 24}, {-6, 0}, kWhite);
  Rect("Right", pause->transform(), {0.5f, 0.5f}, {7, 24}, {6, 0}, kWhite);
  pause->SetActive(false);  // paused until Play
  viewer->PlayBtn = Ref<GameObject>(play);
  viewer->PauseBtn = Ref<GameObject>(pause);

  // The slider spans the rest of the bar; its whole height takes the pointer.
  GameObject* video = UIObject("Video", B);
  RectOf(video)->SetAnchors({0, 0.5f}, {1, 0.5f});
  RectOf(video)->SetSizeDelta({-152, 40});
  RectOf(video)->SetAnchoredPosition({42, 0});
  video->AddComponent<Image>()->color = Color(0, 0, 0, 0);
  GameObject* back = UIObject("Back", video->transform());
  RectOf(back)->SetAnchors({0, 0.5f}, {1, 0.5f});
  RectOf(back)->SetSizeDelta({0, 8});
  back->AddComponent<Image>()->color = kTrack;
  back->GetComponent<Image>()->raycastTarget = false;
  GameObject* fill = UIObject("Fill", back->transform());
  RectOf(fill)->Stretch();
  fill->AddComponent<Image>()->color = kAccent;
  fill->GetComponent<Image>()->raycastTarget = false;
  GameObject* handle = Rect("Handle", back->transform(), {0, 0.5f}, {26, 26}, {0, 0}, kWhite, Round());
  auto* slider = video->AddComponent<Slider>();
  slider->fillRect = Ref<RectTransform>(RectOf(fill));
  slider->handleRect = Ref<RectTransform>(RectOf(handle));
  slider->onValueChanged.AddPersistent(&root, "VideoPos");
  viewer->Video = Ref<Slider>(slider);

  // The record button stays when recording hides the controls: it shows the recording goes
  // on, and stops it.
  GameObject* rec = RoundButton("RecBtn", canvas->transform(), {1, 1}, {-24 - 30 - 76, -24 - 30}, &root, "Record");
  GameObject* dot = Rect("RecIco", rec->transform(), {0.5f, 0.5f}, {24, 24}, {0, 0}, kRed, Round());
  auto* recButton = rec->AddComponent<RecButton>();
  recButton->RecIco = Ref<Image>(dot->GetComponent<Image>());
  viewer->RecBtn = Ref<RecButton>(recButton);
}

}  // namespace

void RegisterReplayViewer() { Resources::RegisterTemplate(kReplayViewerTemplate, BuildReplayViewer); }

}  // namespace content
