#pragma once
// Every engine object (game objects, components, assets) has a slot in the object table.
// `Ref<T>` is a slot + generation handle: it reads as none as soon as the object is destroyed.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class Object {
 public:
  Object();
  Object(const Object& other);  // a copy gets its own slot; the name is copied
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }

 protected:
  std::string name_;

 private:
  friend class ObjectTable;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

class ObjectTable {
 public:
  static ObjectTable& Get();

  Object* Lookup(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= entries_.size()) return nullptr;
    const Entry& e = entries_[slot];
    return e.generation == generation ? e.object : nullptr;
  }
  std::size_t LiveCount() const;

  // Reserves a slot for an object not built yet; the next Object constructed after
  // UseReserved(slot) takes it. Cloning uses this so handles can point at copies in advance.
  std::pair<std::uint32_t, std::uint32_t> Reserve();
  void UseReserved(std::uint32_t slot) { nextSlot_ = slot; }
  void ReleaseReserved(std::uint32_t slot);

 private:
  friend class Object;
  struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  ObjectTable();
  void Register(Object* o);
  void Unregister(Object* o);

  std::vector<Entry> entries_;  // slot 0 is never used, so a zero handle is none
  std::vector<std::uint32_t> free_;
  std::uint32_t nextSlot_ = 0;
  std::size_t reserved_ = 0;
};

// While an object hierarchy is being cloned, handles that point into the original are
// redirected to the copy (the way an editor's instantiate rewires internal references).
class CloneRemap {
 public:
  static CloneRemap* current;
  // original slot -> (slot, generation) of its copy
  std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> map;

  void Remap(std::uint32_t& slot, std::uint32_t& generation) const;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit, like a pointer
    if (object) {
      slot_ = object->slot();
      generation_ = object->generation();
    }
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT
  Ref(const Ref& other) : slot_(other.slot_), generation_(other.generation_) {
    if (CloneRemap::current && slot_) CloneRemap::current->Remap(slot_, generation_);
  }
  Ref& operator=(const Ref& other) = default;

  T* get() const {
    if (!slot_) return nullptr;
    return static_cast<T*>(ObjectTable::Get().Lookup(slot_, generation_));
  }
  T* operator->() const;
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const {
    T* a = get();
    return a == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }

  // Checked downcast: none when the object is not a U.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

[[noreturn]] void DeadRefAbort(const char* typeName);

template <typename T>
T* Ref<T>::operator->() const {
  T* p = get();
  if (!p) DeadRefAbort(typeid(T).name());
  return p;
}

}  // namespace platform
