#pragma once
// Calling components safely. A dispatch first takes its callees into a LiveList, then calls
// each one only if it is still alive when its turn comes (its object-table slot still holds the
// same generation). So a callee may create or destroy anything, itself and the callees after it
// included, and a destroyed callee is skipped instead of being called through freed memory.
//
// The handler type H is the component class or an interface a component implements (the UI's
// pointer handlers); the liveness check is always on the component that carries it.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/gameobject.h"

namespace platform {

template <typename H = Component>
class LiveList {
 public:
  void Add(const Component* c, H* handler) { entries_.push_back({c->slot(), c->generation(), handler}); }
  void Add(Component* c)
    requires std::is_same_v<H, Component>
  {
    Add(c, c);
  }

  // The components of `go` that are (or implement) H; with `activeAndEnabledOnly`, only those
  // whose lifecycle is on.
  void AddComponentsOf(const GameObject& go, bool activeAndEnabledOnly = false) {
    for (const auto& c : go.components()) {
      if (activeAndEnabledOnly && !c->isActiveAndEnabled()) continue;
      if constexpr (std::is_same_v<H, Component>) {
        Add(c.get());
      } else if (auto* h = dynamic_cast<H*>(c.get())) {
        Add(c.get(), h);
      }
    }
  }

  // Calls fn(H&) for every entry still alive; returns how many were called. Entries added
  // meanwhile (a callee may add to a list the engine keeps) wait for the next pass; the list
  // must not shrink during the pass (RemoveDead afterwards).
  template <typename Fn>
  std::size_t ForEachLive(Fn&& fn) const {
    const ObjectTable& table = ObjectTable::Get();
    std::size_t called = 0;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Components live apart on the heap: ask for one a few calls ahead (a prefetch of an
      // object freed meanwhile is harmless: it reads nothing).
      if (i + kPrefetchAhead < count) __builtin_prefetch(entries_[i + kPrefetchAhead].handler);
      const Entry e = entries_[i];  // a copy: the list may grow (and move) during the call
      if (!table.Lookup(e.slot, e.generation)) continue;
      fn(*e.handler);
      ++called;
    }
    return called;
  }

  // Drops the entries whose component is gone (for lists kept from frame to frame).
  void RemoveDead() {
    const ObjectTable& table = ObjectTable::Get();
    std::erase_if(entries_, [&](const Entry& e) { return !table.Lookup(e.slot, e.generation); });
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  static constexpr std::size_t kPrefetchAhead = 6;
  struct Entry {
    std::uint32_t slot, generation;
    H* handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace platform
