/*
 * Shows a rating prompt that waits for the garage. Show creates it from a template and picks its
 * picture; Start hides the panel and listens for scene loads, and the garage scene starts the
 * sequence that reveals the panel and, later, its close button. Rate opens the store page and
 * closes the prompt. OpenUrl is a separate button that opens an address by platform.
 */
#include "ads/rate_us.h"

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/widgets.h"

using namespace platform;

RateUs* RateUs::Show(int i) {
  if (!Application::isMobilePlatform()) return nullptr;
  GameObject* original = Resources::Load(kTemplate);
  if (!original) {
    Log::Warning("RateUs: there is no \"RateUs\" template; the player is not asked");
    return nullptr;
  }
  GameObject* prompt = Instantiate(original);
  // The prompt can be asked for in another scene and must survive the load into the garage.
  DontDestroyOnLoad(prompt);
  RateUs* rate = prompt->GetComponentInChildren<RateUs>(true);
  if (!rate) {
    // Without the component nothing could close the copy, and it would stay through every scene.
    Destroy(prompt);
    return nullptr;
  }
  // A number without a picture is only logged; the prompt still appears with the template's own
  // image.
  if (i < 0 || i >= static_cast<int>(rate->Sprites.size())) {
    Log::Warning(Str("RateUs: no picture for prompt ", i));
  } else if (Image* img = rate->Img.get()) {
    img->sprite = rate->Sprites[static_cast<std::size_t>(i)];
    img->SetNativeSize();
  }
  return rate;
}

RateUs::RateUs() {
  RegisterMessage("Rate", &RateUs::Rate);
  RegisterMessage("Close", &RateUs::Close);
}

void RateUs::Start() {
  if (GameObject* panel = Panel.get()) panel->SetActive(false);
  if (Animator* anim = Anim.get()) anim->set_enabled(false);
  if (SceneManager::GetActiveScene().buildIndex() == kGarageScene) StartSequence(ShowInGarage());
  // The subscription is filed under this object so that OnDestroy can remove it, and the reference
  // guards against a call after the object is gone.
  SceneManager::sceneLoaded().Add(this, [ref = Ref<RateUs>(this)](Scene scene, LoadSceneMode) {
    if (RateUs* self = ref.get(); self && scene.buildIndex() == kGarageScene) self->StartSequence(self->ShowInGarage());
  });
}

void RateUs::OnDestroy() { SceneManager::sceneLoaded().RemoveAll(this); }

Sequence RateUs::ShowInGarage() {
  co_await RealSeconds(1);
  co_await NextFrame();
  if (GameObject* panel = Panel.get()) panel->SetActive(true);
  if (Animator* anim = Anim.get()) anim->set_enabled(true);
  if (GameObject* close = CloseBtn.get()) {
    // The close button is held back for ShowCloseBtnTime seconds after the panel appears.
    close->SetActive(false);
    co_await RealSeconds(ShowCloseBtnTime);
    close->SetActive(true);
  }
}

void RateUs::Rate() {
  Application::OpenURL(Application::platform() == RuntimePlatform::Android ? AndroidRate : iOsRate);
  Close();
}

// Destroys from the root, because the component may sit on a child of the copy that Show made.
void RateUs::Close() { Destroy(transform()->root()->gameObject()); }

void OpenUrl::Start() {
  if (Button* button = GetComponent<Button>()) {
    button->onClick.AddListener([ref = Ref<OpenUrl>(this)] {
      if (OpenUrl* self = ref.get()) self->Open();
    });
  }
}

void OpenUrl::Open() {
  switch (Application::platform()) {
    case RuntimePlatform::Android: Application::OpenURL(AndroidUrl); break;
    case RuntimePlatform::IPhonePlayer: Application::OpenURL(IPhoneUrl); break;
    default:
      // Desktop falls back to the Android address when it has none of its own; any other mobile
      // platform opens nothing.
      if (!Application::isMobilePlatform()) Application::OpenURL(DesktopUrl.empty() ? AndroidUrl : DesktopUrl);
      break;
  }
}
