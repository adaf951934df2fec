#pragma once
// Multicast callback lists and scene-bound event lists.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// An ordered multicast list. Adding or removing while the list is being raised is safe:
// a raise works over the entries present when it began and skips those removed meanwhile.
template <typename... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id Add(Fn fn) { return Add(nullptr, std::move(fn)); }
  // `owner` groups entries so that RemoveAll(owner) drops them together (usually `this`).
  Id Add(const void* owner, Fn fn) {
    Id id = ++lastId_;
    entries_.push_back({id, owner, std::make_shared<Fn>(std::move(fn))});
    return id;
  }
  void Remove(Id id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAll(const void* owner) {
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() { entries_.clear(); }
  bool HasListeners() const { return !entries_.empty(); }
  std::size_t Count() const { return entries_.size(); }

  void Raise(Args... args) const {
    if (entries_.empty()) return;
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (!Contains(e.id)) continue;
      (*e.fn)(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    Id id;
    const void* owner;
    std::shared_ptr<Fn> fn;
  };
  bool Contains(Id id) const {
    for (const Entry& e : entries_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> entries_;
  Id lastId_ = 0;
};

}  // namespace platform
