/*
 * Registers builders for the garage's small UI pieces and lays the balance display over an
 * existing money text. Each registered builder fills the root object it is handed, so the two dots
 * share one routine and differ in colour and corner, and the two notices share another and differ
 * in their title key. Registration also pulls in the career templates through
 * RegisterCareerTemplates. AddBalanceDisplay is separate: it builds its object at once, next to
 * the text it is given.
 */
#include "content/garage/garage_templates.h"

#include <algorithm>
#include <cmath>

#include "content/boot/ui_build.h"
#include "content/garage/garage_style.h"
#include "garage/balance_add.h"
#include "garage/new_item_show.h"
#include "garage/ui_pnl_new_car.h"
#include "platform/assets.h"
#include "core/local_txt.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

using namespace platform;
using namespace content::ui;

namespace content {

namespace {

// The round sprite is drawn in code on first use and kept in a static Ref, so later dots share one
// texture. It is white so that each Image's colour alone decides the tint.
Sprite* DotSprite() {
  static Ref<Sprite> sprite;
  if (sprite) return sprite.get();
  const int n = 64;
  auto* t = Assets::Make<Texture2D>(n, n, "Garage Dot");
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = x - (n - 1) * 0.5f, dy = y - (n - 1) * 0.5f;
      const float r = std::sqrt(dx * dx + dy * dy) / (n * 0.5f);
      // With n = 64 this comes to 32 minus the distance from the centre in pixels, which gives a
      // soft edge about one pixel wide: at distance 20 it clamps to 1, at 31.5 it is 0.5, past 32
      // it is 0.
      const float alpha = std::clamp((1.0f - r) * n * 0.5f, 0.0f, 1.0f);
      t->SetPixel(x, y, Color(1, 1, 1, alpha));
    }
  sprite = Ref<Sprite>(Sprite::Create(t));
  return sprite.get();
}

// A dot in the button's top right corner (red: new item, green: may enter the race).
void BuildDot(GameObject& root, const Color& color, Vector2 corner) {
  // The offset pulls the dot's centre 6 px inwards from whichever corner is given: {1, 1} yields
  // (-6, -6) and {0, 1} yields (6, -6).
  RectOf(&root)->Place(corner, {18, 18}, {-6 * (corner.x * 2 - 1), -6 * (corner.y * 2 - 1)}, Vector2{0.5f, 0.5f});
  auto* image = root.AddComponent<Image>();
  image->sprite = Ref<Sprite>(DotSprite());
  image->color = color;
  image->raycastTarget = false;  // the button under it takes the taps
}

// The notice of a won item: a dimmed screen, the title and the item's picture; a tap closes it.
void BuildNotice(GameObject& root, const char* titleKey) {
  garage::AddGarageCanvas(&root, 50);  // the whole box on a phone too
  root.AddComponent<CanvasGroup>();
  root.AddComponent<Animator>()->SetBool("show", true);
  GameObject* dim = UIObject("Dim", root.transform());
  RectOf(dim)->Stretch();
  dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.75f);
  Text* title = MakeText("Title", root.transform(), titleKey, 44, {0.5f, 0.8f}, {900, 70});
  title->gameObject()->AddComponent<LocalTxt>()->ToUpper = true;
  title->color = Color(1.0f, 0.78f, 0.1f, 1);
  GameObject* picture = UIObject("Pic", root.transform());
  RectOf(picture)->Place({0.5f, 0.45f}, {560, 315});
  auto* pic = picture->AddComponent<Image>();
  pic->preserveAspect = true;
  auto* show = picture->AddComponent<NewItemShow>();
  show->Pic = Ref<Image>(pic);
  Text* hint = MakeText("Hint", root.transform(), "Garage.TapToClose", 22, {0.5f, 0.12f}, {900, 40});
  hint->gameObject()->AddComponent<LocalTxt>();
  hint->color = Color(0.85f, 0.87f, 0.9f, 1);
}

}  // namespace

void RegisterGarageTemplates() {
  RegisterUITemplate(UI_Pnl_NewCar::kRedDot, [](GameObject& root) {
    BuildDot(root, Color(0.95f, 0.15f, 0.12f, 1), {1, 1});
  });
  // Uses the opposite top corner from the red dot, so one button can show both.
  RegisterUITemplate(UI_Pnl_NewCar::kGreenDot, [](GameObject& root) {
    BuildDot(root, Color(0.2f, 0.85f, 0.3f, 1), {0, 1});
  });
  RegisterUITemplate(NewItemShow::kCarTemplate, [](GameObject& root) { BuildNotice(root, "Garage.NewCar"); });
  RegisterUITemplate(NewItemShow::kWheelTemplate, [](GameObject& root) { BuildNotice(root, "Garage.NewWheel"); });
  RegisterCareerTemplates();
}

// `moneyText` must be non-null and have a parent, because the overlay becomes its sibling.
// Position and style are copied once, so later changes to the text's layout are not followed.
GameObject* AddBalanceDisplay(Text* moneyText) {
  Transform* parent = moneyText->transform()->parent();
  GameObject* overlay = UIObject("BalanceAdd", parent);
  overlay->SetActive(false);  // the display starts once it is wired
  auto* from = static_cast<RectTransform*>(moneyText->transform());
  RectTransform* to = RectOf(overlay);
  // Size and anchored position are relative to anchors and pivot, so all of them are copied
  // together to land on the same rectangle.
  to->SetAnchors(from->anchorMin(), from->anchorMax());
  to->SetPivot(from->pivot());
  to->SetSizeDelta(from->sizeDelta());
  to->SetAnchoredPosition(from->anchoredPosition());
  auto* txt = overlay->AddComponent<Text>();
  txt->fontSize = moneyText->fontSize;
  txt->alignment = moneyText->alignment;
  txt->color = moneyText->color;
  txt->raycastTarget = false;
  auto* coin = overlay->AddComponent<AudioSource>();
  coin->playOnAwake = false;
  coin->clip = Ref<AudioClip>(AudioSynth::Coins(0.8f));
  GameObject* errorObject = UIObject("BalanceAdd_Error", overlay->transform());
  auto* error = errorObject->AddComponent<AudioSource>();
  error->playOnAwake = false;
  error->clip = Ref<AudioClip>(AudioSynth::Beep(180.0f, 0.25f));
  auto* display = overlay->AddComponent<BalanceAdd>();
  display->Txt = Ref<Text>(txt);
  display->PlayerMoneyText = Ref<Text>(moneyText);
  display->MaxFont = moneyText->fontSize + 10;
  display->Sound = Ref<AudioSource>(coin);
  display->Error = Ref<AudioSource>(error);
  overlay->SetActive(true);  // becomes the display and hides itself until the balance changes
  return overlay;
}

}  // namespace content
