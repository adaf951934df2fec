#include "platform/assets.h"

#include <vector>

#include "platform/statics.h"

namespace platform {

namespace {
std::vector<std::unique_ptr<Object>>& Store() {
  static std::vector<std::unique_ptr<Object>> store;
  return store;
}
}  // namespace

void Assets::KeepObject(std::unique_ptr<Object> asset) {
  if (asset) Store().push_back(std::move(asset));
}
std::size_t Assets::count() { return Store().size(); }
void Assets::Clear() {
  // Newest first: a later asset may refer to an earlier one by handle, never the reverse.
  auto& s = Store();
  while (!s.empty()) s.pop_back();
}

SA_STATIC_RESET(Assets, [] { Assets::Clear(); });

}  // namespace platform
