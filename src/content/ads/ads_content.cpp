/*
 * Builds the advert objects in code, without prepared scenes. `RegisterAdsContent` sets the mail
 * domain and registers two builders, each of which fills the root object it is handed: one with
 * the advert plan, the other with the rating prompt. Both take their values from one settings
 * object read from JSON. `AddCreditAdvertButton` needs no template and builds its button straight
 * under the given parent.
 */
#include "content/ads/ads_content.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/ads.h"
#include "ads/ads_enabled.h"
#include "ads/adss.h"
#include "ads/publisher_buttons.h"
#include "ads/rate_us.h"
#include "content/boot/ui_build.h"
#include "content/content_files.h"
#include "core/local_txt.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

using namespace platform;
using namespace content::ui;

namespace content {

namespace {

// The file is read on the first call and the result kept for the rest of the run. Content that is
// not a JSON object is replaced by an empty one, so callers can look up keys without checking the
// type again.
const nlohmann::json& Settings() {
  static const nlohmann::json settings = [] {
    nlohmann::json j = ReadContentJson("ads/ads.json");
    return j.is_object() ? j : nlohmann::json::object();
  }();
  return settings;
}

// `contains` has to come first, because `[]` with a missing key is undefined on a const JSON
// object. A missing key or a value that is not text gives an empty string.
std::string SettingText(const nlohmann::json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

void BuildPlan(GameObject& root) {
  auto* plan = root.AddComponent<AdsShowPlane>();
  const nlohmann::json& list = Settings().contains("plan") ? Settings()["plan"] : nlohmann::json();
  if (!list.is_array()) {
    Log::Warning("ads: content/ads/ads.json has no plan; no advert is offered");
    return;
  }
  for (const nlohmann::json& entry : list) {
    // The default of -1 makes a missing field fail the same test as a negative one, while 0 is
    // accepted. A refused entry is skipped and the rest of the plan is still loaded.
    const int time = entry.is_object() ? entry.value("time", -1) : -1;
    const int reward = entry.is_object() ? entry.value("reward", -1) : -1;
    if (time < 0 || reward < 0) {
      Log::Warning(Str("ads: plan entry ", entry.dump(), " needs a time and a reward of 0 or more; skipped"));
      continue;
    }
    plan->List.push_back({time, reward});
  }
}

// Five stars in a row, `lit` of them gold: the picture of one prompt kind.
Sprite* StarsPicture(int lit) {
  const int w = 320, h = 64;
  auto* t = Assets::Make<Texture2D>(w, h, "RateUs_Stars_" + std::to_string(lit));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The picture is five cells of 64 pixels, and distances are measured from the centre of the
      // pixel's own cell: x = 130 is in cell 2, whose centre is 2 * 64 + 31.5 = 159.5.
      const int star = x / 64;
      const float cx = star * 64 + 31.5f, cy = 31.5f;
      const float dx = x - cx, dy = y - cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::atan2(dy, dx) + 1.5707963f;
      // The cosine peaks five times per turn, which makes the points: the outline reaches 26
      // pixels from the centre at a tip and 26 * 0.24 = 6.24 in a notch.
      const float edge = 26.0f * (0.62f + 0.38f * std::cos(5.0f * a));  // a five-pointed outline
      // The clamp gives a soft rim one pixel wide: where the outline is at 20, a pixel at distance
      // 19.5 gets alpha 0.5, one at 19 or less is solid and one beyond 20 is clear.
      const float alpha = std::clamp(edge - r, 0.0f, 1.0f);
      const Color gold(1.0f, 0.78f, 0.1f, 1), grey(0.45f, 0.47f, 0.52f, 1);
      t->SetPixel(x, y, (star < lit ? gold : grey).WithAlpha(alpha));
    }
  return Sprite::Create(t);
}

Button* PromptButton(const std::string& name, Transform* parent, Vector2 anchor, const char* key, GameObject* target,
                     const char* message, Color color) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, {220, 54});
  go->AddComponent<Image>()->color = color;
  auto* b = go->AddComponent<Button>();
  // The click is stored as a target and a message name, so a misspelt name is not caught by the
  // compiler.
  b->onClick.AddPersistent(target, message);
  Text* label = MakeText("Text", go->transform(), key, 22, {0.5f, 0.5f}, {220, 54});
  label->color = Color::white();
  label->gameObject()->AddComponent<LocalTxt>()->ToUpper = true;
  return b;
}

void BuildRatePrompt(GameObject& root) {
  root.AddComponent<Canvas>()->sortingOrder = 60;
  auto* rate = root.AddComponent<RateUs>();
  const nlohmann::json links = Settings().contains("rate") ? Settings()["rate"] : nlohmann::json();
  rate->AndroidRate = SettingText(links, "android");
  rate->iOsRate = SettingText(links, "ios");
  GameObject* panel = UIObject("Panel", root.transform());
  RectOf(panel)->Stretch();
  panel->AddComponent<CanvasGroup>();
  rate->Anim = Ref<Animator>(panel->AddComponent<Animator>());
  rate->Panel = Ref<GameObject>(panel);
  // Made before the box, because later siblings are drawn on top: the dimming covers what lies
  // behind the prompt but not the box.
  GameObject* dim = UIObject("Dim", panel->transform());
  RectOf(dim)->Stretch();
  dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
  GameObject* box = UIObject("Box", panel->transform());
  RectOf(box)->Place({0.5f, 0.5f}, {620, 360});
  box->AddComponent<Image>()->color = Color(0.06f, 0.07f, 0.1f, 0.96f);
  Text* title = MakeText("Title", box->transform(), "Rate.Title", 32, {0.5f, 0.82f}, {580, 50});
  title->color = Color(1.0f, 0.78f, 0.1f, 1);
  title->gameObject()->AddComponent<LocalTxt>();
  GameObject* picture = UIObject("Img", box->transform());
  RectOf(picture)->Place({0.5f, 0.55f}, {320, 64});
  auto* img = picture->AddComponent<Image>();
  img->raycastTarget = false;
  rate->Img = Ref<Image>(img);
  // The order matters to code that picks by index: entry 0 has three gold stars, entry 1 four and
  // entry 2 five.
  for (int lit : {3, 4, 5}) rate->Sprites.push_back(Ref<Sprite>(StarsPicture(lit)));
  PromptButton("Rate", box->transform(), {0.7f, 0.2f}, "Rate.Rate", &root, "Rate", Color(0.85f, 0.55f, 0.05f, 1));
  Button* later =
      PromptButton("Close", box->transform(), {0.3f, 0.2f}, "Rate.Later", &root, "Close", Color(0.2f, 0.22f, 0.28f, 1));
  rate->CloseBtn = Ref<GameObject>(later->gameObject());
}

}  // namespace

void RegisterAdsContent() {
  EmailManager::MailDomain = SettingText(Settings(), "mailDomain");
  Resources::RegisterTemplate(AdsShowPlane::kTemplate, BuildPlan);
  RegisterUITemplate(RateUs::kTemplate, BuildRatePrompt);
}

GameObject* AddCreditAdvertButton(Transform* parent, Vector2 anchor) {
  GameObject* go = UIObject("Ads_Button", parent);
  go->SetActive(false);  // its components start once they are wired
  RectOf(go)->Place(anchor, {260, 44});
  go->AddComponent<Image>()->color = Color(0.85f, 0.55f, 0.05f, 0.95f);
  go->AddComponent<Button>()->onClick.AddListener([] {
    // The bridge is looked up at each tap, so the button can be built before the bridge exists;
    // until then a tap does nothing.
    if (ADSS* bridge = ADSS::Instance) bridge->ShowAddCRAD();
  });
  Text* label = MakeText("Text", go->transform(), "", 18, {0.5f, 0.5f}, {260, 44});
  label->color = Color::white();
  auto* reward = go->AddComponent<AdsButton>();
  reward->ResTxt = Ref<Text>(label);
  reward->ResKey = "Ads.FreeCredits";
  // While the next advert must wait, a block with the time left covers the button.
  GameObject* block = UIObject("Block", go->transform());
  // Made after the label and stretched over the whole button, so it hides both the label and the
  // button's picture.
  RectOf(block)->Stretch();
  block->AddComponent<Image>()->color = Color(0.1f, 0.11f, 0.14f, 0.95f);  // takes the taps meanwhile
  Text* timer = MakeText("Timer", block->transform(), "", 18, {0.5f, 0.5f}, {260, 44});
  timer->color = Color(0.8f, 0.82f, 0.88f, 1);
  // Placed on the button and not on the block, so that hiding the block does not deactivate the
  // component that has to show it again.
  auto* panel = go->AddComponent<ADS_Enabled>();
  panel->Block = Ref<GameObject>(block);
  panel->Timer = Ref<Text>(timer);
  go->SetActive(true);
  return go;
}

}  // namespace content
