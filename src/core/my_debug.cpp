/*
 * Collects log messages in one console object and writes them to a label when the panel is shown.
 * A single static callback, added once by Start and kept when a console is destroyed, passes each
 * message to whichever console `instance` names. The label is a snapshot: messages that arrive
 * while the panel is open appear after the next ShowPanel.
 */
#include "core/my_debug.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/ui/graphic.h"

using namespace platform;

MyDebug* MyDebug::instance = nullptr;

namespace {
std::uint64_t g_subscription = 0;  // the one log callback, shared by every console of the run
SA_STATIC_RESET(MyDebug, [] {
  MyDebug::instance = nullptr;
  // Start subscribes only while the id is 0, so the callback is removed before the id is cleared.
  if (g_subscription) platform::Log::messageReceived().Remove(g_subscription);
  g_subscription = 0;
});
}  // namespace

MyDebug::MyDebug() {
  RegisterMessage("CloseBtn", &MyDebug::CloseBtn);
  RegisterMessage("ClearBtn", &MyDebug::ClearBtn);
  RegisterMessage("UpdateBtn", &MyDebug::UpdateBtn);
}

MyDebug* MyDebug::Instance() {
  if (instance) return instance;
  if (!Engine::Instance()) return nullptr;
  GameObject* go = nullptr;
  if (GameObject* tmpl = Resources::Load(kTemplate)) go = Instantiate(tmpl);
  // Without the template a bare object still collects messages, but it has no Panel or LogTxt to
  // show them on.
  if (!go) go = GameObject::Create(kTemplate);
  MyDebug* console = go->GetComponent<MyDebug>();
  if (!console) console = go->AddComponent<MyDebug>();
  // Set before Start runs, so a second call in between returns this console instead of making
  // another.
  instance = console;
  console->LogMsg.clear();
  console->HidePanel();
  return console;
}

void MyDebug::Start() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  if (!transform()->parent()) DontDestroyOnLoad(gameObject());
  if (!g_subscription) g_subscription = platform::Log::messageReceived().Add(&MyDebug::Log);
  HidePanel();
}

void MyDebug::OnDestroy() {
  // A duplicate that Start destroys must not clear the pointer to the surviving console.
  if (instance == this) instance = nullptr;
}

void MyDebug::Log(const std::string& msg, const std::string&, LogType) {
  // Messages that arrive while no console runs (start-up, shutdown) are not kept.
  MyDebug* console = instance;
  if (!console) return;
  console->LogMsg.push_back(msg);
  // At 2001 messages the single oldest one goes.
  if (console->LogMsg.size() > kMaxMessages)
    console->LogMsg.erase(console->LogMsg.begin(),
                          console->LogMsg.begin() + static_cast<std::ptrdiff_t>(console->LogMsg.size() - kMaxMessages));
}

void MyDebug::Update() {
  if (Input::touchCount() == 4 || Input::GetKeyUp(KeyCode::F12)) ShowPanel();
}

void MyDebug::ShowPanel() {
  if (GameObject* p = Panel.get()) p->SetActive(true);
  if (Text* t = LogTxt.get()) {
    std::string all;
    for (const auto& m : LogMsg) {
      all += m;
      all += '\n';
    }
    t->set_text(std::move(all));
  }
}

void MyDebug::HidePanel() {
  if (GameObject* p = Panel.get()) p->SetActive(false);
}

void MyDebug::Show() {
  if (MyDebug* console = Instance()) console->ShowPanel();
}
void MyDebug::Hide() {
  if (MyDebug* console = Instance()) console->HidePanel();
}
void MyDebug::CloseBtn() { HidePanel(); }
void MyDebug::ClearBtn() {
  LogMsg.clear();
  ShowPanel();
}
void MyDebug::UpdateBtn() { ShowPanel(); }
