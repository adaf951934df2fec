/*
 * Keeps the registries of scenes, templates and assets, and carries out scene loads and unloads.
 * Load calls only queue a request; ProcessLoads() later runs those whose frame has come, tearing
 * down old scenes, running the registered builder and raising the callbacks. Resources builds
 * templates and assets on first request and caches them in the engine's scene state. Registries
 * belong to the process, while loaded scenes and caches belong to the current engine, so most
 * calls return an empty result when there is none.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace platform {

namespace {
struct SceneEntry {
  int buildIndex;
  SceneBuilder builder;
};
// Created on first use, so registering from another file's static initialiser works whatever the
// initialisation order.
std::map<std::string, SceneEntry>& SceneRegistry() {
  static std::map<std::string, SceneEntry> r;
  return r;
}
struct TemplateEntry {
  // The map key is in lower case, so the original spelling is kept here for naming the object.
  std::string path;  // as registered: the asset is named after its last segment
  TemplateBuilder builder;
  std::function<std::unique_ptr<Transform>()> makeRoot;  // empty: a plain Transform
};
std::map<std::string, TemplateEntry>& TemplateRegistry() {
  static std::map<std::string, TemplateEntry> r;
  return r;
}
std::map<std::string, AssetFactory>& AssetRegistry() {
  static std::map<std::string, AssetFactory> r;
  return r;
}
std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
SceneManagerState* State() {
  Engine* e = Engine::Instance();
  return e ? &e->scenes() : nullptr;
}
// Scene values carry only a handle, resolved here on each call, so a handle kept after its scene
// has gone finds nothing instead of dangling. Handle 0 means no scene. The persistent scene is
// found too, although it is not in the scenes list.
SceneData* FindScene(int handle) {
  SceneManagerState* st = State();
  if (!st || handle == 0) return nullptr;
  for (auto& s : st->scenes)
    if (s->handle == handle) return s.get();
  if (st->persistent && st->persistent->handle == handle) return st->persistent.get();
  return nullptr;
}
}  // namespace

// ---- Scene ----

bool Scene::IsValid() const { return FindScene(handle_) != nullptr; }
std::string Scene::name() const {
  SceneData* s = FindScene(handle_);
  return s ? s->name : std::string();
}
int Scene::buildIndex() const {
  SceneData* s = FindScene(handle_);
  return s ? s->buildIndex : -1;
}
bool Scene::isLoaded() const {
  SceneData* s = FindScene(handle_);
  return s && s->isLoaded;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  SceneData* s = FindScene(handle_);
  // Returns a copy of the list, so a caller can go through it while roots are added or removed.
  return s ? s->roots : std::vector<GameObject*>{};
}
int Scene::rootCount() const {
  SceneData* s = FindScene(handle_);
  return s ? static_cast<int>(s->roots.size()) : 0;
}

// ---- SceneManager ----

void SceneManager::Register(const std::string& name, int buildIndex, SceneBuilder builder) {
  SceneRegistry()[name] = {buildIndex, std::move(builder)};
}

bool SceneManager::Exists(const std::string& name) { return SceneRegistry().count(name) > 0; }

std::string SceneManager::NameOfBuildIndex(int buildIndex) {
  // The map is sorted by name, so if two scenes share a build index the alphabetically first one
  // wins. An empty result means not found, which LoadScene(int) relies on.
  for (auto& [name, e] : SceneRegistry())
    if (e.buildIndex == buildIndex) return name;
  return {};
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(SceneRegistry().size()); }

CallbackList<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
  static CallbackList<Scene, LoadSceneMode> list;
  return list;
}
CallbackList<Scene>& SceneManager::sceneUnloaded() {
  static CallbackList<Scene> list;
  return list;
}
CallbackList<Scene, Scene>& SceneManager::activeSceneChanged() {
  static CallbackList<Scene, Scene> list;
  return list;
}
void SceneManager::ResetCallbacks() {
  sceneLoaded().Clear();
  sceneUnloaded().Clear();
  activeSceneChanged().Clear();
}

// Adds a request that becomes due framesAhead frames from now: at frame 100, LoadScene() is due at
// 101 and LoadSceneAsync() at 102. The name is not checked until the request runs. Without an
// engine nothing is queued, and the returned operation never completes.
static AsyncOperationPtr Queue(const std::string& name, LoadSceneMode mode, long long framesAhead, bool unload) {
  auto op = std::make_shared<AsyncOperation>();
  SceneManagerState* st = State();
  if (!st) return op;
  st->requests.push_back({name, mode, op, Engine::Instance()->time().frameCount + framesAhead, unload});
  return op;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { Queue(name, mode, 1, false); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  std::string name = NameOfBuildIndex(buildIndex);
  if (name.empty()) {
    Log::Error(Str("LoadScene: no scene has build index ", buildIndex));
    return;
  }
  LoadScene(name, mode);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Queue(name, mode, 2, false);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
  // The mode is only a filler here, since ProcessLoads() does not read it for unloads.
  return Queue(name, LoadSceneMode::Additive, 1, true);
}

Scene SceneManager::GetActiveScene() {
  SceneManagerState* st = State();
  return st && st->active ? Scene(st->active->handle) : Scene();
}

bool SceneManager::SetActiveScene(Scene scene) {
  SceneManagerState* st = State();
  SceneData* s = FindScene(scene.handle());
  // The persistent scene can be found by handle but may not become the active one.
  if (!st || !s || s == st->persistent.get()) return false;
  Scene previous = GetActiveScene();
  st->active = s;
  activeSceneChanged().Raise(previous, scene);
  return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  SceneManagerState* st = State();
  if (!st) return {};
  for (auto& s : st->scenes)
    if (s->name == name) return Scene(s->handle);
  return {};
}

int SceneManager::sceneCount() {
  SceneManagerState* st = State();
  return st ? static_cast<int>(st->scenes.size()) : 0;
}

Scene SceneManager::GetSceneAt(int index) {
  SceneManagerState* st = State();
  if (!st || index < 0 || index >= static_cast<int>(st->scenes.size())) return {};
  return Scene(st->scenes[static_cast<std::size_t>(index)]->handle);
}

void SceneManager::ProcessLoads(Engine& engine) {
  SceneManagerState& st = engine.scenes();
  if (st.requests.empty()) return;
  long long frame = engine.time().frameCount;
  std::vector<SceneManagerState::Request> due;
  // Due requests are moved out before any of them runs, because builders and callbacks may queue
  // more and so change st.requests. Those new ones are due in a later frame at the earliest.
  std::erase_if(st.requests, [&](const SceneManagerState::Request& r) {
    if (r.readyFrame > frame) return false;
    due.push_back(r);
    return true;
  });
  for (auto& r : due) {
    if (r.unload)
      PerformUnload(engine, r.name);
    else
      PerformLoad(engine, r.name, r.mode);
    // Done means the request was handled, not that it succeeded: an unknown scene name also ends
    // here, after its error is logged.
    r.op->done_ = true;
    r.op->completed.Raise(r.op.get());
  }
}

void SceneManager::PerformUnload(Engine& engine, const std::string& name) {
  SceneManagerState& st = engine.scenes();
  auto it = std::find_if(st.scenes.begin(), st.scenes.end(), [&](auto& s) { return s->name == name; });
  if (it == st.scenes.end()) {
    Log::Warning(Str("UnloadScene: ", name, " is not loaded"));
    return;
  }
  // One scene must remain, to become active if needed and to take over leftover roots.
  if (st.scenes.size() == 1) {
    Log::Warning(Str("UnloadScene: ", name, " is the only loaded scene and stays"));
    return;
  }
  SceneData* s = it->get();
  engine.TearDownScene(*s);
  // Raised while the scene data is still in the list, so handlers can still read the scene's name
  // through the handle.
  sceneUnloaded().Raise(Scene(s->handle));
  if (st.active == s) {
    auto other = std::find_if(st.scenes.begin(), st.scenes.end(), [&](auto& p) { return p.get() != s; });
    st.active = other->get();
  }
  // Runs after the active scene is settled, because leftover roots move there, and before the
  // erase that frees their old scene.
  engine.RehomeRoots(*s, *st.active);
  // Searched again by pointer, as the handlers called since the first search could have changed
  // the list. After this, s is dangling.
  st.scenes.erase(std::find_if(st.scenes.begin(), st.scenes.end(), [&](auto& p) { return p.get() == s; }));
}

void SceneManager::PerformLoad(Engine& engine, const std::string& name, LoadSceneMode mode) {
  auto reg = SceneRegistry().find(name);
  if (reg == SceneRegistry().end()) {
    Log::Error(Str("LoadScene: there is no scene named \"", name, "\""));
    return;
  }
  SceneManagerState& st = engine.scenes();
  // Taken before a Single load clears the active scene. By the time activeSceneChanged receives
  // it, its handle no longer resolves, so handlers can compare it but not read its name.
  Scene previous = GetActiveScene();
  auto data = std::make_unique<SceneData>();
  data->name = name;
  data->buildIndex = reg->second.buildIndex;
  data->handle = st.nextHandle++;
  SceneData* scene = data.get();
  if (mode == LoadSceneMode::Single) {
    // The old scenes stay allocated until everything created while they went (by OnDestroy
    // or sceneUnloaded handlers) has been destroyed with them or moved to the new scene.
    for (auto& s : st.scenes) engine.TearDownScene(*s);
    // Separate loops, so every old scene is torn down before the first handler runs, and all
    // handlers have run before leftover roots are moved.
    for (auto& s : st.scenes) sceneUnloaded().Raise(Scene(s->handle));
    for (auto& s : st.scenes) engine.RehomeRoots(*s, *scene);
    st.scenes.clear();
    st.active = nullptr;
    PlayerPrefs::Save();
  }
  st.scenes.push_back(std::move(data));
  // An additive load becomes active only if no scene is.
  if (mode == LoadSceneMode::Single || !st.active) st.active = scene;

  // Saved and put back because building can nest: Resources::Load() called inside a scene builder
  // points it at the assets scene for a while.
  SceneData* savedBuilding = st.building;
  st.building = scene;
  engine.BeginBatch();
  SceneBuilder builder = reg->second.builder;  // the builder may register scenes itself
  builder();
  st.building = savedBuilding;
  engine.EndBatch();
  // Set only after the builder has run and the batch is closed, so isLoaded() is false for code
  // that asks during the build. The callbacks below then see a loaded scene.
  scene->isLoaded = true;
  sceneLoaded().Raise(Scene(scene->handle), mode);
  if (mode == LoadSceneMode::Single) activeSceneChanged().Raise(previous, Scene(scene->handle));
}

// ---- Resources ----

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
  // Registering a path again replaces the entry, but a template already built from the old one is
  // still returned until it is unloaded.
  TemplateRegistry()[Lower(path)] = {path, std::move(builder), {}};
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder,
                                 std::function<std::unique_ptr<Transform>()> makeRoot) {
  TemplateRegistry()[Lower(path)] = {path, std::move(builder), std::move(makeRoot)};
}

void Resources::RegisterAsset(const std::string& path, AssetFactory factory) {
  AssetRegistry()[Lower(path)] = std::move(factory);
}

bool Resources::HasTemplate(const std::string& path) { return TemplateRegistry().count(Lower(path)) > 0; }

// Returns the one shared template for a path, ignoring case, and builds it on the first call. A
// cached reference whose object has been destroyed is dropped and the template built anew.
GameObject* Resources::Load(const std::string& path) {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  std::string key = Lower(path);
  SceneManagerState& st = e->scenes();
  auto cached = st.templateCache.find(key);
  if (cached != st.templateCache.end()) {
    if (GameObject* go = cached->second.get()) return go;
    st.templateCache.erase(cached);
  }
  auto reg = TemplateRegistry().find(key);
  if (reg == TemplateRegistry().end()) return nullptr;
  SceneData* savedBuilding = st.building;
  // Templates are built in the assets scene, away from the loaded ones; UnloadUnusedAssets() finds
  // them through its roots.
  st.building = st.assets.get();
  const std::string& registered = reg->second.path;
  std::size_t slash = registered.find_last_of('/');
  // "Cars/Red" gives the object name "Red"; a path without a slash is used whole.
  std::string leaf = slash == std::string::npos ? registered : registered.substr(slash + 1);
  e->BeginBatch();
  GameObject* root = e->CreateObject(leaf, reg->second.makeRoot ? reg->second.makeRoot() : nullptr);
  // Runs a copy, since a builder that registers its own path again would replace the function
  // being executed.
  TemplateBuilder builder = reg->second.builder;
  builder(*root);
  st.building = savedBuilding;
  e->EndBatch();
  st.templateCache[key] = Ref<GameObject>(root);
  return root;
}

// The cache owns the asset and callers get a borrowed pointer. A factory that returns null is not
// cached, so the next call tries it again.
Object* Resources::LoadAssetObject(const std::string& path) {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  std::string key = Lower(path);
  SceneManagerState& st = e->scenes();
  auto cached = st.assetCache.find(key);
  if (cached != st.assetCache.end()) return cached->second.get();
  auto reg = AssetRegistry().find(key);
  if (reg == AssetRegistry().end()) return nullptr;
  std::unique_ptr<Object> asset = reg->second();
  Object* raw = asset.get();
  if (raw) st.assetCache[key] = std::move(asset);
  return raw;
}

void Resources::UnloadTemplate(const std::string& path) {
  Engine* e = Engine::Instance();
  if (!e) return;
  SceneManagerState& st = e->scenes();
  auto cached = st.templateCache.find(Lower(path));
  if (cached == st.templateCache.end()) return;
  if (GameObject* go = cached->second.get()) e->DestroyObjectNow(go);
  st.templateCache.erase(cached);
}

void Resources::UnloadUnusedAssets() {
  Engine* e = Engine::Instance();
  if (!e) return;
  SceneManagerState& st = e->scenes();
  // Held as references in a separate list, because destroying one root can change the roots list
  // or take others with it; those already gone resolve to null and are skipped. No check for use
  // is made: every root in the assets scene goes, so pointers from Load() must not be kept past
  // this call. The asset cache is left alone.
  std::vector<Ref<GameObject>> roots(st.assets->roots.begin(), st.assets->roots.end());
  for (auto& r : roots)
    if (GameObject* go = r.get()) e->DestroyObjectNow(go);
  st.templateCache.clear();
}

}  // namespace platform
