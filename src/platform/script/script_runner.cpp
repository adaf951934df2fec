/*
 * Plays a parsed script one engine frame at a time and can write the live object tree as JSON. The
 * engine calls Input, which first lets go of held keys whose time is up and then plays commands
 * until one needs another frame. Such a command keeps its progress in stage_, startTime_,
 * startFrame_ and point_, which the commands share because only one is current at a time. A failed
 * command records its line and message through Fail, which also ends the script.
 */
#include "platform/script/script_runner.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/render_module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace platform {

namespace {

using Kind = ScriptCommand::Kind;
constexpr int kScriptFinger = 0;
// Clock times are sums of doubles, and ten steps of 0.1 add up to slightly less than 1. The slack
// lets `wait 1` end on that frame instead of one frame later.
constexpr double kTimeSlack = 1e-9;

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string JoinQuoted(const std::vector<std::string>& items) {
  if (items.empty()) return "none";
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ", ") + Quote(s);
  return out;
}

// The unscaled clock, so waits and holds do not depend on the game's time scale.
double Now() { return Time::unscaledTimeAsDouble(); }

// A widget as a failure message names it: object name, then its labels.
std::string Describe(const Selectable& s) {
  std::string d = Quote(s.gameObject()->name());
  std::vector<std::string> labels = UIModule::LabelsOf(s);
  if (!labels.empty()) d += " (" + JoinQuoted(labels) + ")";
  if (!s.IsInteractable()) d += " [not interactable]";
  return d;
}

// Screen rectangle in pixels from the top left, as a screenshot shows it.
nlohmann::ordered_json TopLeftRect(const Rect& r) {
  // Screen rectangles count y upwards from the bottom. With a height of 600, a rectangle whose
  // yMax is 540 has its top edge 60 pixels below the top.
  const float h = static_cast<float>(Screen::height());
  return {r.x, h - r.yMax(), r.width, r.height};
}

std::vector<GameObject*> ActiveObjects(Engine& engine) {
  std::vector<GameObject*> out;
  for (GameObject* go : engine.AllObjects())
    if (go->activeInHierarchy()) out.push_back(go);
  return out;
}

}  // namespace

// A script without commands is finished at once. Parse errors are not looked at here, so a caller
// has to test ok() before handing the script over.
ScriptRunner::ScriptRunner(Script script) : script_(std::move(script)) { finished_ = script_.commands.empty(); }

void ScriptRunner::Input() {
  // Runs ahead of the commands and ahead of the finished_ test, so a held key is let go on time
  // while a later line waits, and even after the last line if the engine still calls this hook.
  // Although this method is named Input, `Input::` still finds the class, as lookup before `::`
  // skips functions.
  for (auto it = held_.begin(); it != held_.end();) {
    if (Now() - it->until < -kTimeSlack) {
      ++it;
      continue;
    }
    Input::InjectKey(it->key, false);
    it = held_.erase(it);
  }
  // Commands that are done at once follow each other within one frame, so several expectations in
  // a row see the same state.
  while (!finished_ && next_ < script_.commands.size()) {
    const ScriptCommand& c = script_.commands[next_];
    // False means that the command needs another frame: next_ and stage_ stay, and the next call
    // resumes it.
    if (!Play(c)) return;
    // After a failure or a quit, next_ stays on the command that ended the script.
    if (finished_) return;
    // The stage must go back to 0 with each step, or the next command would start in the middle.
    ++next_;
    stage_ = 0;
  }
  finished_ = true;
}

// Only records the failure. The caller still has to return, and Play returns true so that Input
// sees finished_ and stops.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& message) {
  failed_ = true;
  finished_ = true;
  failedLine_ = c.line;
  failure_ = c.source + ": " + message;
}

void ScriptRunner::Abandon(const std::string& why) {
  // Keeps an earlier result: a script that has ended, well or badly, is not turned into a new
  // failure.
  if (finished_) return;
  if (next_ < script_.commands.size())
    Fail(script_.commands[next_], "the run ended before this line was done (" + why + ")");
  finished_ = true;
}

bool ScriptRunner::Play(const ScriptCommand& c) {
  switch (c.kind) {
    case Kind::Wait:
      // The post-increment makes the start time be taken on the first call only. `wait 0` is done
      // in that same call.
      if (stage_++ == 0) startTime_ = Now();
      return Now() - startTime_ >= c.seconds - kTimeSlack;
    case Kind::Frames:
      // `frames 2` begun on frame 10 is done on frame 12, and `frames 0` on frame 10 itself.
      if (stage_++ == 0) startFrame_ = Time::frameCount();
      return Time::frameCount() - startFrame_ >= c.frames;
    case Kind::Click:
      return Click(c);
    case Kind::Key:
    case Kind::Finger:
      return Hold(c);
    case Kind::HoldKey:
      Input::InjectKey(c.key, true);
      // The command is done at once; the loop at the top of Input lets the key go once `until` is
      // reached.
      held_.push_back({c.key, Now() + c.seconds});
      return true;
    case Kind::Type: {
      // The second call, a frame after the text was injected, only reports that the command is
      // done.
      if (stage_++ > 0) return true;
      UIModule* ui = UIModule::Find();
      GameObject* selected = ui ? ui->selected() : nullptr;
      InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
      if (!field || !field->isFocused()) {
        Fail(c, "no input field has the focus (click one first)" +
                    (selected ? "; the selected object is " + Quote(selected->name()) : std::string()));
        return true;
      }
      Input::InjectText(c.text);
      return false;  // the text is typed in this frame
    }
    case Kind::Screenshot:
      return Screenshot(c);
    case Kind::Dump: {
      std::ofstream out(c.text, std::ios::binary | std::ios::trunc);
      if (Engine* e = Engine::Instance(); e && out) out << ObjectTreeJson(*e) << "\n";
      if (!out) Fail(c, "cannot write " + Quote(c.text));
      return true;
    }
    case Kind::Quit:
      finished_ = true;
      return true;
    case Kind::ExpectText:
    case Kind::ExpectComponent:
    case Kind::ExpectScene:
      Check(c);
      return true;
  }
  return true;
}

bool ScriptRunner::Click(const ScriptCommand& c) {
  // Takes three frames: a press on frame 10, the release on frame 11, and on frame 12 the default
  // case ends the command and the next one starts.
  switch (stage_++) {
    case 0: {
      UIModule* ui = UIModule::Get();
      // Objects made this frame (a scene that just loaded) get their rectangles first.
      ui->LayoutAll();
      Selectable* target = ui->FindClickable(c.text);
      if (!target) {
        // The message lists what could have been clicked, then adds a note for any selectable
        // object of exactly that name that is inactive or cannot be clicked.
        std::string found;
        for (Selectable* s : ui->ClickablesTopmostFirst()) found += (found.empty() ? "" : ", ") + Describe(*s);
        std::string why = "no active, interactable widget is named or labelled " + Quote(c.text);
        if (Engine* e = Engine::Instance()) {
          for (GameObject* go : e->AllObjects())
            if (go->name() == c.text && go->GetComponent<Selectable>())
              why += go->activeInHierarchy() ? " (" + Quote(go->name()) + " is there but cannot be clicked)"
                                             : " (" + Quote(go->name()) + " is inactive)";
        }
        Fail(c, why + "; on screen: " + (found.empty() ? "none" : found));
        return true;
      }
      auto* rt = dynamic_cast<RectTransform*>(target->transform());
      point_ = rt ? rt->screenRect().center() : Vector2(target->transform()->position());
      // A player's pointer lands on whatever is on top there.
      std::vector<Graphic*> hits = ui->RaycastAll(point_);
      GameObject* top = hits.empty() ? nullptr : hits.front()->gameObject();
      // Compares the object that handles the click, not the topmost graphic itself, so a hit on
      // another object passes as long as its click handler is the target.
      if (FindHandler<IPointerClickHandler>(top) != target->gameObject()) {
        Fail(c, Describe(*target) + " is covered at its centre by " + (top ? Quote(top->name()) : std::string("nothing that takes a pointer")));
        return true;
      }
      Input::InjectMousePosition(point_);
      Input::InjectMouseButton(0, true);
      return false;
    }
    case 1:
      // Uses the point kept from the press, so the release lands there even if the widget has
      // moved since.
      Input::InjectMousePosition(point_);
      Input::InjectMouseButton(0, false);
      return false;
    default:
      return true;
  }
}

bool ScriptRunner::Hold(const ScriptCommand& c) {
  const bool key = c.kind == Kind::Key;
  // The stage is set by hand here, not counted up on each call, because stage 1 may last many
  // frames.
  switch (stage_) {
    case 0:
      if (key) {
        Input::InjectKey(c.key, true);
      } else {
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        // The edges themselves pass: on an 800x600 screen the point 800 600 is accepted and 801
        // 600 fails.
        if (c.point.x > w || c.point.y > h) {
          Fail(c, "the point is outside the " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " screen");
          return true;
        }
        // The script counts y from the top and the input from the bottom: y 50 on a screen 600
        // high becomes 550.
        point_ = {c.point.x, h - c.point.y};
        Input::InjectTouch(kScriptFinger, point_, true);
      }
      startTime_ = Now();
      stage_ = 1;
      return false;
    case 1:
      // With 0 seconds this already holds on the frame after the press, so the key or finger is
      // down for one frame.
      if (Now() - startTime_ < c.seconds - kTimeSlack) return false;
      if (key)
        Input::InjectKey(c.key, false);
      else
        Input::InjectTouch(kScriptFinger, point_, false);
      stage_ = 2;
      return false;  // the release is seen in this frame
    default:
      return true;
  }
}

bool ScriptRunner::Screenshot(const ScriptCommand& c) {
  Engine* e = Engine::Instance();
  RenderModule* r = e ? e->GetModule<RenderModule>() : nullptr;
  // The first call asks for the capture and gives up the frame so that it can be drawn; the second
  // one saves it.
  if (stage_++ == 0) {
    if (!r || !r->drawFrames()) {
      Fail(c, "nothing is drawn in this run (headless); a screenshot needs a window");
      return true;
    }
    r->CaptureNextFrame();
    return false;
  }
  // The module is looked up anew on each call, so it is tested again before use.
  if (!r || !r->SaveScreenshot(c.text)) Fail(c, "the frame could not be saved to " + Quote(c.text));
  return true;
}

void ScriptRunner::Check(const ScriptCommand& c) {
  // An expectation is tested once, at the moment it is reached, and does not wait to become true.
  // A script needs a `wait` or `frames` line before it when the change takes time.
  Engine* e = Engine::Instance();
  if (!e) return Fail(c, "no engine is running");
  switch (c.kind) {
    case Kind::ExpectText: {
      UIModule* ui = UIModule::Find();
      if (ui && ui->FindVisibleText(c.text)) return;
      std::vector<std::string> shown;
      for (Text* t : ui ? ui->VisibleTexts() : std::vector<Text*>{}) shown.push_back(t->text);
      return Fail(c, "no visible text shows " + Quote(c.text) + "; visible texts: " + JoinQuoted(shown));
    }
    case Kind::ExpectComponent: {
      // The set names each type once and in sorted order, however many objects carry it.
      std::set<std::string> present;
      for (GameObject* go : ActiveObjects(*e))
        for (const auto& comp : go->components()) {
          // The type name must match exactly. The enabled flag is not asked, so a disabled
          // component on an active object counts.
          if (c.text == comp->TypeName()) return;
          present.insert(comp->TypeName());
        }
      return Fail(c, "no active object carries a " + c.text + "; components of active objects: " +
                         JoinQuoted({present.begin(), present.end()}));
    }
    case Kind::ExpectScene: {
      const std::string active = SceneManager::GetActiveScene().name();
      // Only the active scene counts; one that is merely loaded beside it appears in the message
      // but does not pass.
      if (active == c.text) return;
      std::vector<std::string> loaded;
      for (int i = 0; i < SceneManager::sceneCount(); ++i) loaded.push_back(SceneManager::GetSceneAt(i).name());
      return Fail(c, "the active scene is " + Quote(active) + "; loaded scenes: " + JoinQuoted(loaded));
    }
    default:
      return;
  }
}

// ---- the object tree ----

namespace {

nlohmann::ordered_json ComponentJson(const Component& comp) {
  nlohmann::ordered_json j;
  j["type"] = comp.TypeName();
  // Written only when false, so a reader must take a missing key as enabled. The tag and the
  // children of an object are left out in the same way when there is nothing to tell.
  if (!comp.enabled()) j["enabled"] = false;
  // The casts are not alternatives: a component gets the keys of every type it matches.
  if (auto* t = dynamic_cast<const Text*>(&comp)) j["text"] = t->text;
  if (auto* s = dynamic_cast<const Selectable*>(&comp)) j["interactable"] = s->IsInteractable();
  if (auto* f = dynamic_cast<const InputField*>(&comp)) {
    j["value"] = f->text();
    j["focused"] = f->isFocused();
  }
  if (auto* t = dynamic_cast<const Toggle*>(&comp)) j["isOn"] = t->isOn();
  if (auto* s = dynamic_cast<const Slider*>(&comp)) j["value"] = s->value();
  if (auto* d = dynamic_cast<const Dropdown*>(&comp)) j["value"] = d->value();
  return j;
}

nlohmann::ordered_json ObjectJson(GameObject* go) {
  nlohmann::ordered_json j;
  j["name"] = go->name();
  j["active"] = go->activeInHierarchy();
  if (go->tag() != "Untagged") j["tag"] = go->tag();
  if (auto* rt = dynamic_cast<RectTransform*>(go->transform()); rt && go->GetComponentInParent<Canvas>())
    j["rect"] = TopLeftRect(rt->screenRect());
  nlohmann::ordered_json comps = nlohmann::ordered_json::array();
  for (const auto& c : go->components()) comps.push_back(ComponentJson(*c));
  j["components"] = std::move(comps);
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  // Recurses depth first, so the JSON nests just as the transforms do.
  for (Transform* t : go->transform()->children()) children.push_back(ObjectJson(t->gameObject()));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

nlohmann::ordered_json SceneJson(const std::string& name, int buildIndex, const std::vector<GameObject*>& roots) {
  nlohmann::ordered_json j;
  j["name"] = name;
  j["buildIndex"] = buildIndex;
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  for (GameObject* go : roots) objects.push_back(ObjectJson(go));
  j["objects"] = std::move(objects);
  return j;
}

}  // namespace

std::string ObjectTreeJson(Engine& engine) {
  nlohmann::ordered_json doc;
  doc["frame"] = Time::frameCount();
  doc["time"] = Time::timeAsDouble();
  doc["screen"] = {Screen::width(), Screen::height()};
  doc["activeScene"] = SceneManager::GetActiveScene().name();
  nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
  for (int i = 0; i < SceneManager::sceneCount(); ++i) {
    Scene s = SceneManager::GetSceneAt(i);
    scenes.push_back(SceneJson(s.name(), s.buildIndex(), s.GetRootGameObjects()));
  }
  // The kept objects live in a record of their own outside the list of loaded scenes, so the loop
  // above does not meet them. Build index -1 is also the default of SceneData.
  if (const SceneData* kept = engine.scenes().persistent.get(); kept && !kept->roots.empty())
    scenes.push_back(SceneJson("DontDestroyOnLoad", -1, kept->roots));
  doc["scenes"] = std::move(scenes);
  // By default, dump throws on text that is not valid UTF-8. With `replace` a broken label gets a
  // replacement character and the rest of the tree is still written.
  return doc.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform
