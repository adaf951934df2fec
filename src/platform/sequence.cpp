/*
 * Runs coroutine sequences for components: the runner keeps one entry per started sequence and
 * resumes it once its recorded wait is met. An awaiter builds a WaitSpec, detail::Suspend finds
 * the runner through the static current, which is set while Resume runs, and ResumeReady tests the
 * stored wait on later frames. A finished child wakes its waiting parent directly. Finished or
 * killed entries stay in the list until passDepth_ is 0, because loops and references into it are
 * live until then.
 */
#include "platform/sequence.h"

#include <algorithm>
#include <exception>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sequence_runner.h"

namespace platform {

namespace {
// Absorbs rounding in summed frame times: ten steps of 0.1 reach 0.9999999999999999, which would
// otherwise miss a target of 1 and cost a further frame.
constexpr double kTimeEpsilon = 1e-6;
}

namespace detail {

SequenceRunner* SequenceRunner::current = nullptr;

void Suspend(SequenceEntry* entry, WaitSpec spec) {
  if (SequenceRunner::current && entry) SequenceRunner::current->Suspend(entry, std::move(spec));
}

// The child runs to its first wait inside this call, under the parent's owner. Ids start at 1, so
// 0 can mean that there is nothing left to wait for.
std::uint64_t StartChild(SequenceEntry* parent, Sequence child) {
  SequenceRunner* r = SequenceRunner::current;
  if (!r || !parent) return 0;
  std::uint64_t id = r->Start(parent->owner, std::move(child), parent->id);
  return r->IsRunning(id) ? id : 0;
}

bool IsRunning(std::uint64_t id) { return SequenceRunner::current && SequenceRunner::current->IsRunning(id); }

// Coroutine handles do not own their frames, so those still suspended are destroyed by hand.
SequenceRunner::~SequenceRunner() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
  if (current == this) current = nullptr;
}

// Takes the coroutine frame over from the Sequence; owner must not be null. The id is returned
// even when the sequence has already finished, while an empty Sequence gives 0.
std::uint64_t SequenceRunner::Start(Component* owner, Sequence sequence, std::uint64_t parent) {
  Sequence::Handle h = sequence.Release();
  if (!h) return 0;
  auto entry = std::make_unique<SequenceEntry>();
  entry->id = ++lastId_;
  entry->owner = owner;
  // Slot and generation let OwnersAlive ask the object table without touching a pointer that may
  // dangle.
  entry->ownerSlot = owner->slot();
  entry->ownerGeneration = owner->generation();
  entry->parent = parent;
  if (const Component* bound = h.promise().boundTo; bound && bound != owner) {
    entry->bound = bound;
    entry->boundSlot = bound->slot();
    entry->boundGeneration = bound->generation();
  }
  entry->handle = h;
  // Must be set before Resume, since the awaiters hand this entry to Suspend.
  h.promise().entry = entry.get();
  SequenceEntry& e = *entry;
  entries_.push_back(std::move(entry));
  std::uint64_t id = e.id;
  ++passDepth_;  // no compaction while `e` is in use
  Resume(e);     // synchronously up to the first wait
  --passDepth_;
  if (passDepth_ == 0) Compact();
  return id;
}

// Turns a relative wait into an absolute one: Seconds(2) awaited at time 10 stores target 12. A
// frame count below 1 becomes 1.
void SequenceRunner::Suspend(SequenceEntry* entry, WaitSpec spec) {
  spec.frame = time_.frameCount;
  switch (spec.kind) {
    case WaitSpec::Kind::GameTime: spec.target += time_.time; break;
    case WaitSpec::Kind::RealTime: spec.target += time_.unscaledTime; break;
    case WaitSpec::Kind::Frames: spec.frames = std::max<long long>(1, spec.frames); break;
    default: break;
  }
  entry->wait = std::move(spec);
}

bool SequenceRunner::Ready(const SequenceEntry& e) const {
  const WaitSpec& w = e.wait;
  if (time_.frameCount <= w.frame) return false;  // never in the frame it suspended in
  switch (w.kind) {
    case WaitSpec::Kind::Frame: return true;
    case WaitSpec::Kind::Frames: return time_.frameCount - w.frame >= w.frames;
    case WaitSpec::Kind::GameTime: return time_.time + kTimeEpsilon >= w.target;
    case WaitSpec::Kind::RealTime: return time_.unscaledTime + kTimeEpsilon >= w.target;
    // An empty predicate counts as met, for Until and While alike, instead of throwing when
    // called.
    case WaitSpec::Kind::Until: return !w.predicate || w.predicate();
    case WaitSpec::Kind::While: return !w.predicate || !w.predicate();
    case WaitSpec::Kind::Child: return !IsRunning(w.child);
  }
  return true;
}

// Runs the coroutine to its next wait or its end. The previous current is restored because a
// sequence may start or wake another, nesting these calls. A sequence killed by its own code is
// only marked dead; its frame is destroyed here once control is back, as a running coroutine must
// not be destroyed.
void SequenceRunner::Resume(SequenceEntry& e) {
  SequenceRunner* previous = current;
  current = this;
  ++e.executing;
  e.handle.resume();
  --e.executing;
  current = previous;
  if (e.handle.done()) e.done = true;
  if ((e.done || e.dead) && e.executing == 0 && e.handle) {
    e.handle.destroy();
    e.handle = {};
    e.dead = true;
    WakeWaiters(e.id);
  }
}

void SequenceRunner::WakeWaiters(std::uint64_t finished) {
  // A parent waiting on a finished child goes on in the same frame, as if the child's code
  // had been its own.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    SequenceEntry& w = *entries_[i];
    if (w.dead || w.done || w.executing || w.wait.kind != WaitSpec::Kind::Child || w.wait.child != finished) continue;
    // Ready still refuses a parent that began waiting in this very frame; a later pass picks it
    // up.
    if (Ready(w)) Resume(w);
  }
}

// Ends a sequence and its children. A parent waiting on it is not woken here, but goes on when a
// pass finds the child no longer running.
void SequenceRunner::Kill(SequenceEntry& e) {
  if (e.dead) return;
  e.dead = true;
  if (e.executing == 0 && e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
  // Children started after their parent sit later in the list.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    SequenceEntry& child = *entries_[i];
    if (child.parent == e.id && !child.dead) Kill(child);
  }
}

bool SequenceRunner::OwnedBy(const SequenceEntry& e, const Component* c) {
  return (e.owner == c && e.ownerSlot == c->slot()) || (e.bound == c && e.boundSlot == c->slot());
}

bool SequenceRunner::OwnersAlive(const SequenceEntry& e) const {
  const ObjectTable& table = ObjectTable::Get();
  if (!table.Lookup(e.ownerSlot, e.ownerGeneration)) return false;
  return !e.bound || table.Lookup(e.boundSlot, e.boundGeneration);
}

void SequenceRunner::Stop(std::uint64_t id) {
  if (SequenceEntry* e = Find(id)) Kill(*e);
  if (passDepth_ == 0) Compact();
}

void SequenceRunner::StopAll(const Component* owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (OwnedBy(*entries_[i], owner)) Kill(*entries_[i]);
  }
  if (passDepth_ == 0) Compact();
}

bool SequenceRunner::IsRunning(std::uint64_t id) const {
  const SequenceEntry* e = Find(id);
  return e && !e->dead && !e->done;
}

std::size_t SequenceRunner::RunningCount() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead && !e->done; });
}

SequenceEntry* SequenceRunner::Find(std::uint64_t id) const {
  // Ids grow with position, so a binary search finds the entry.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<SequenceEntry>& e, std::uint64_t v) { return e->id < v; });
  return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

void SequenceRunner::ResumeReady() {
  ++passDepth_;
  const std::size_t count = entries_.size();  // those started during the pass wait for the next frame
  // Indexed, because a resumed sequence may start others and make the vector reallocate; the
  // entries themselves stay put behind unique_ptr.
  for (std::size_t i = 0; i < count; ++i) {
    SequenceEntry& e = *entries_[i];
    if (e.dead || e.done || e.executing) continue;
    if (!OwnersAlive(e)) {
      Kill(e);
      continue;
    }
    if (Ready(e)) Resume(e);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void SequenceRunner::Compact() {
  std::erase_if(entries_, [](const std::unique_ptr<SequenceEntry>& e) {
    return (e->dead || e->done) && e->executing == 0 && !e->handle;
  });
}

}  // namespace detail

// Logs and swallows, so the coroutine reaches its final suspend and Resume treats it as finished;
// a waiting parent then continues.
void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& ex) {
    Log::Error(Str("sequence stopped by an exception: ", ex.what()));
  } catch (...) {
    Log::Error("sequence stopped by an unknown exception");
  }
}

bool Sequence::ChildAwaiter::await_suspend(Handle) {
  id = detail::StartChild(promise->entry, std::move(*child));
  if (!id) return false;  // finished before its first wait
  WaitSpec s;
  s.kind = WaitSpec::Kind::Child;
  s.child = id;
  detail::Suspend(promise->entry, std::move(s));
  return true;
}

Sequence::WaitAwaiter Sequence::promise_type::await_transform(NextFrame) {
  return WaitAwaiter{WaitSpec{}, this};
}
Sequence::WaitAwaiter Sequence::promise_type::await_transform(Frames f) {
  WaitSpec s;
  s.kind = WaitSpec::Kind::Frames;
  s.frames = f.count;
  return WaitAwaiter{std::move(s), this};
}
Sequence::WaitAwaiter Sequence::promise_type::await_transform(Seconds sec) {
  WaitSpec s;
  s.kind = WaitSpec::Kind::GameTime;
  // Still a duration here; SequenceRunner::Suspend adds the current clock.
  s.target = sec.seconds;
  return WaitAwaiter{std::move(s), this};
}
Sequence::WaitAwaiter Sequence::promise_type::await_transform(RealSeconds sec) {
  WaitSpec s;
  s.kind = WaitSpec::Kind::RealTime;
  s.target = sec.seconds;
  return WaitAwaiter{std::move(s), this};
}
Sequence::WaitAwaiter Sequence::promise_type::await_transform(Until u) {
  WaitSpec s;
  s.kind = WaitSpec::Kind::Until;
  s.predicate = std::move(u.predicate);
  return WaitAwaiter{std::move(s), this};
}
Sequence::WaitAwaiter Sequence::promise_type::await_transform(While w) {
  WaitSpec s;
  s.kind = WaitSpec::Kind::While;
  s.predicate = std::move(w.predicate);
  return WaitAwaiter{std::move(s), this};
}

}  // namespace platform
