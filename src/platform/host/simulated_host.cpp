/*
 * Acts out the host's side of each call inside the game itself. Calls by method name end in a
 * timed panel, in quitting or in a warning, and calls that want an answer create an object with no
 * visuals. Both the panel and that object carry a SimulatedHostPanel, whose sequence waits,
 * answers through HostActivity::Answer and then destroys its own object.
 */
#include "platform/host/simulated_host.h"

#include <optional>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sequence.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// A full-screen panel that waits on real time, then answers the game and goes.
class SimulatedHostPanel : public Component {
 public:
  SA_COMPONENT(SimulatedHostPanel)
  float seconds = 0;
  std::string answerObject, answerOperation;
  // Empty means the operation is called without an argument, which differs from passing an empty
  // string.
  std::optional<std::string> answerArgument;
  Ref<Text> countdown;

  void Start() override { StartSequence(Run()); }

 private:
  Sequence Run() {
    // Counts down in quarter seconds: 3 seconds take 12 waits. With seconds at 0 the loop is
    // skipped and the answer follows directly, which AnswerLater relies on.
    for (float left = seconds; left > 0; left -= 0.25f) {
      // Rounds up to whole seconds: 2.25 left becomes 3.249 and shows 3, 2.0 becomes 2.999 and
      // shows 2, and the last quarter shows 1.
      if (Text* t = countdown.get()) t->text = Str(static_cast<int>(left + 0.999f));
      co_await RealSeconds(std::min(0.25f, left));
    }
    // Plain adverts and publisher pages leave the operation empty and answer nobody. The target is
    // looked up by name now, not when the game made the call, so it has to exist at this moment.
    if (!answerOperation.empty())
      HostActivity::Answer(answerObject, answerOperation, answerArgument ? &*answerArgument : nullptr);
    Destroy(gameObject());
  }
};

GameObject* UIChild(const std::string& name, Transform* parent) {
  GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
  go->transform()->SetParent(parent, false);
  return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, Vector2 anchor,
            Color color) {
  GameObject* go = UIChild(name, parent);
  static_cast<RectTransform*>(go->transform())->Place(anchor, {1100, size * 1.6f});
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

// The panel of an advert or a publisher page; `answer` runs when it closes.
void ShowPanel(const std::string& title, const std::string& line, float seconds, const std::string& answerObject,
               const std::string& answerOperation) {
  GameObject* root = GameObject::Create("SimulatedHost", std::make_unique<RectTransform>());
  // The panel has to outlive a scene change, or the pending answer would be lost with it.
  DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = 1000;  // over every screen of the game
  GameObject* cover = UIChild("Cover", root->transform());
  static_cast<RectTransform*>(cover->transform())->Stretch();
  cover->AddComponent<Image>()->color = Color(0.05f, 0.05f, 0.08f, 0.97f);  // takes every tap meanwhile
  Label("Title", root->transform(), title, 54, {0.5f, 0.62f}, Color(1, 1, 1, 1));
  Label("Line", root->transform(), line, 24, {0.5f, 0.5f}, Color(0.75f, 0.78f, 0.85f, 1));
  // Run reads these fields once Start has begun the sequence, so they are filled in right after
  // the component is added.
  auto* panel = root->AddComponent<SimulatedHostPanel>();
  panel->seconds = seconds;
  panel->answerObject = answerObject;
  panel->answerOperation = answerOperation;
  panel->countdown = Ref<Text>(Label("Countdown", root->transform(), "", 40, {0.5f, 0.34f}, Color(1, 0.8f, 0.2f, 1)));
}

// An answer on the next frame, as a host answers from its own thread.
void AnswerLater(const std::string& objectName, const std::string& operation, const std::string& argument) {
  GameObject* go = GameObject::Create("SimulatedHostAnswer");
  DontDestroyOnLoad(go);
  auto* panel = go->AddComponent<SimulatedHostPanel>();
  // Seconds stays 0 and no countdown label is set, so the sequence goes straight to the answer.
  panel->answerObject = objectName;
  panel->answerOperation = operation;
  panel->answerArgument = argument;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void SimulatedHost::Call(const std::string& method) {
  Log::Info(Str("host: ", method));
  // The two rewarded names also end in "AD", so they must be tested before the general advert
  // pattern below, which would show the panel but answer nothing.
  if (method == "ShowAddCRAD") {
    ShowPanel("ADVERT", "A rewarded advert plays here: credits when it ends", kAdvertSeconds, "ADSS", "AddCR_CallBack");
  } else if (method == "ShowDoubleCRAD") {
    ShowPanel("ADVERT", "A rewarded advert plays here: the prize doubles when it ends", kAdvertSeconds, "ADSS",
              "DoubleCR_CallBack");
  } else if (StartsWith(method, "Show") && method.size() > 6 && method.compare(method.size() - 2, 2, "AD") == 0) {
    // A name needs at least one character between "Show" and "AD", hence a length above 6.
    ShowPanel("ADVERT", "An advert plays here", kAdvertSeconds, "", "");
  } else if (method == "MoreGame") {
    ShowPanel("MORE GAMES", "The publisher's page of games opens here", kPageSeconds, "", "");
  } else if (method == "Policy") {
    ShowPanel("PRIVACY POLICY", "The publisher's privacy policy opens here", kPageSeconds, "", "");
  } else if (method == "GameExit") {
    Application::Quit();
  } else {
    Log::Warning(Str("host: no method \"", method, "\""));
  }
}

// The test value is ignored. The callback never runs inside this call; it comes from the sequence
// of the object AnswerLater creates.
void SimulatedHost::Call(const std::string& method, const std::string& objectName, const std::string& callback,
                         const std::string&) {
  Log::Info(Str("host: ", method, " for \"", objectName, "\""));
  if (method == "SetMoreGame" || method == "SetPolicy") {
    AnswerLater(objectName, callback, "1");  // the publisher has these pages: show the buttons
  } else if (method == "SetEmail") {
    AnswerLater(objectName, callback, "service");
  } else {
    Log::Warning(Str("host: no method \"", method, "\""));
  }
}

}  // namespace platform
