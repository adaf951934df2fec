#pragma once
// Run-time assets that no scene owns (synthesised clips, procedural meshes, materials,
// textures made by code). They stay loaded for the run, like the packaged ones; the test
// fixture's statics reset drops them between tests.
#include <memory>
#include <type_traits>

#include "platform/object.h"

namespace platform {

class Assets {
 public:
  template <typename T>
  static T* Keep(std::unique_ptr<T> asset) {
    static_assert(std::is_base_of_v<Object, T>, "assets are engine objects");
    T* raw = asset.get();
    KeepObject(std::unique_ptr<Object>(asset.release()));
    return raw;
  }
  template <typename T, typename... Args>
  static T* Make(Args&&... args) {
    return Keep(std::make_unique<T>(std::forward<Args>(args)...));
  }
  static void KeepObject(std::unique_ptr<Object> asset);
  static std::size_t count();
  static void Clear();
};

}  // namespace platform
