#pragma once
// Scenes are built by named builder functions; templates ("prefabs") by named template builders.
#include <functional>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"

namespace platform {

class GameObject;
class Transform;
class Engine;

enum class LoadSceneMode { Single, Additive };

struct SceneData {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
  bool isLoaded = false;
  bool live = true;  // false for the asset store: no lifecycle, not found by searches
  bool unloading = false;  // its objects are being destroyed; the record is freed afterwards
  std::vector<GameObject*> roots;
};

// A value handle to a loaded scene (invalid once it is unloaded).
class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}
  bool IsValid() const;
  std::string name() const;
  int buildIndex() const;
  bool isLoaded() const;
  int handle() const { return handle_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const;
  bool operator==(const Scene& o) const { return handle_ == o.handle_; }

 private:
  int handle_ = 0;
};

// A scene load in progress; done on a later frame.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.5f; }
  CallbackList<AsyncOperation*> completed;

 private:
  friend class SceneManager;
  friend class Engine;
  bool done_ = false;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

using SceneBuilder = std::function<void()>;
using TemplateBuilder = std::function<void(GameObject& root)>;
using AssetFactory = std::function<std::unique_ptr<Object>()>;

struct SceneManagerState {
  std::vector<std::unique_ptr<SceneData>> scenes;  // loaded ones, in load order
  SceneData* active = nullptr;
  std::unique_ptr<SceneData> persistent;  // objects kept across scene loads
  std::unique_ptr<SceneData> assets;      // templates' asset objects
  SceneData* building = nullptr;  // the scene whose builder is running
  int nextHandle = 1;
  struct Request {
    std::string name;
    LoadSceneMode mode;
    AsyncOperationPtr op;
    long long readyFrame;
    bool unload;
  };
  std::vector<Request> requests;
  std::unordered_map<std::string, Ref<GameObject>> templateCache;  // lower-case path -> asset
  std::unordered_map<std::string, std::unique_ptr<Object>> assetCache;
};

class SceneManager {
 public:
  // Registration survives engines (content registers once at start-up).
  static void Register(const std::string& name, int buildIndex, SceneBuilder builder);
  static bool Exists(const std::string& name);
  static std::string NameOfBuildIndex(int buildIndex);
  static int sceneCountInBuildSettings();

  // Loads at the start of the next frame.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads on a later frame (two frames on); the operation is done then.
  static AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperationPtr UnloadSceneAsync(const std::string& name);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(const std::string& name);
  static int sceneCount();
  static Scene GetSceneAt(int index);

  // Raised after a scene has been built and its objects awakened.
  static CallbackList<Scene, LoadSceneMode>& sceneLoaded();
  static CallbackList<Scene>& sceneUnloaded();
  static CallbackList<Scene, Scene>& activeSceneChanged();

  // Runs pending loads whose frame has come (step 1 of the frame).
  static void ProcessLoads(Engine& engine);
  static void ResetCallbacks();

 private:
  static void PerformLoad(Engine& engine, const std::string& name, LoadSceneMode mode);
  static void PerformUnload(Engine& engine, const std::string& name);
};

class Resources {
 public:
  // Template names are matched with letter case ignored ("QM_Cars/Car_ID_1" == "qm_cars/car_id_1").
  static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  // A template whose root object gets the transform `makeRoot` makes (a UI template's root is
  // a RectTransform, so the copy can be placed under a canvas or a button).
  static void RegisterTemplate(const std::string& path, TemplateBuilder builder,
                               std::function<std::unique_ptr<Transform>()> makeRoot);
  static void RegisterAsset(const std::string& path, AssetFactory factory);
  static bool HasTemplate(const std::string& path);

  // The template's asset object (built once, outside every scene), or null when unknown.
  static GameObject* Load(const std::string& path);
  template <typename T> static T* Load(const std::string& path);
  // A non-object asset (clip, sprite, ...), built once.
  template <typename T> static T* LoadAsset(const std::string& path) {
    return dynamic_cast<T*>(LoadAssetObject(path));
  }
  static Object* LoadAssetObject(const std::string& path);
  // Drops every loaded asset; handles to them read as none and the next Load builds afresh.
  static void UnloadUnusedAssets();
  // Drops one built template (handles to it read as none; the next Load builds it afresh).
  static void UnloadTemplate(const std::string& path);
};

}  // namespace platform
