/*
 * Keeps the table that turns a slot and generation into a live object. Constructors register and
 * the destructor unregisters, raising the slot's generation so older handles stop matching. Slots
 * can be reserved before their object exists, which lets CloneRemap point handles at copies still
 * to be built.
 */
#include "platform/object.h"

#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

namespace platform {

CloneRemap* CloneRemap::current = nullptr;

void CloneRemap::Remap(std::uint32_t& slot, std::uint32_t& generation) const {
  auto it = map.find(slot);
  if (it == map.end()) return;
  // Only a handle to the live original is redirected; a stale one stays stale.
  if (!ObjectTable::Get().Lookup(slot, generation)) return;
  slot = it->second.first;
  generation = it->second.second;
}

ObjectTable& ObjectTable::Get() {
  static ObjectTable table;
  return table;
}

ObjectTable::ObjectTable() { entries_.resize(1); }

// With 8 entries, 2 free and 1 reserved, 8 - 1 - 2 - 1 = 4 objects are live; the first 1 is slot
// 0.
std::size_t ObjectTable::LiveCount() const { return entries_.size() - 1 - free_.size() - reserved_; }

std::pair<std::uint32_t, std::uint32_t> ObjectTable::Reserve() {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({});
  }
  ++reserved_;
  return {slot, entries_[slot].generation};
}

void ObjectTable::ReleaseReserved(std::uint32_t slot) {
  // A slot whose object was built is no longer reserved and stays. Otherwise the generation rises,
  // so handles already aimed at the unbuilt copy stay dead.
  if (entries_[slot].object) return;
  --reserved_;
  ++entries_[slot].generation;
  free_.push_back(slot);
}

void ObjectTable::Register(Object* o) {
  std::uint32_t slot;
  // Zero means no slot was chosen. The choice is cleared at once, so it serves one object only.
  if (nextSlot_) {
    slot = nextSlot_;
    nextSlot_ = 0;
    --reserved_;
  } else if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({});
  }
  Entry& e = entries_[slot];
  e.object = o;
  o->slot_ = slot;
  o->generation_ = e.generation;
}

void ObjectTable::Unregister(Object* o) {
  Entry& e = entries_[o->slot_];
  e.object = nullptr;
  ++e.generation;
  free_.push_back(o->slot_);
}

Object::Object() { ObjectTable::Get().Register(this); }
Object::Object(const Object& other) : name_(other.name_) { ObjectTable::Get().Register(this); }
Object::~Object() { ObjectTable::Get().Unregister(this); }

void DeadRefAbort(const char* typeName) {
  Log::Error(Str("dereferenced a handle to a destroyed or missing object of type ", typeName));
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
