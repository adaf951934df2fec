#pragma once
// Internal: the engine's list of running sequences.
#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {
class Component;
struct TimeState;

namespace detail {

struct SequenceEntry {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  std::uint32_t ownerSlot = 0, ownerGeneration = 0;
  // The member coroutine's object when it is not the owner (0 when there is none).
  const Component* bound = nullptr;
  std::uint32_t boundSlot = 0, boundGeneration = 0;
  std::uint64_t parent = 0;  // the sequence that awaits this one as its child
  Sequence::Handle handle;
  WaitSpec wait;
  bool dead = false;
  bool done = false;
  int executing = 0;  // > 0 while its code runs; it is destroyed when it returns
};

class SequenceRunner {
 public:
  explicit SequenceRunner(const TimeState& time) : time_(time) {}
  ~SequenceRunner();

  std::uint64_t Start(Component* owner, Sequence sequence, std::uint64_t parent = 0);
  void Stop(std::uint64_t id);
  void StopAll(const Component* owner);
  bool IsRunning(std::uint64_t id) const;
  void ResumeReady();  // once per frame, after Update
  std::size_t RunningCount() const;
  void Suspend(SequenceEntry* entry, WaitSpec spec);

  static SequenceRunner* current;

 private:
  bool Ready(const SequenceEntry& e) const;
  void Resume(SequenceEntry& e);
  void Kill(SequenceEntry& e);  // and every child it awaits
  bool OwnersAlive(const SequenceEntry& e) const;
  static bool OwnedBy(const SequenceEntry& e, const Component* c);
  void WakeWaiters(std::uint64_t finished);
  void Compact();
  SequenceEntry* Find(std::uint64_t id) const;

  const TimeState& time_;
  std::vector<std::unique_ptr<SequenceEntry>> entries_;
  std::uint64_t lastId_ = 0;
  int passDepth_ = 0;
};

}  // namespace detail
}  // namespace platform
