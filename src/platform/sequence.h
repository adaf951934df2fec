#pragma once
// Timed sequences as C++20 coroutines, owned by a component:
//
//   Sequence Countdown() { co_await Seconds(1); co_await NextFrame(); co_await Until(ready); }
//   StartSequence(Countdown());
//
// A sequence runs synchronously to its first wait, is resumed once per frame after Update
// (never in the frame it suspended in), and dies with its owner or when the owner's object
// is deactivated. Game-time waits freeze at time scale 0; real-time waits do not.
// Coroutines must take their state by value: no capturing lambdas as coroutines.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

class Component;
class Sequence;

struct SequenceHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

struct WaitSpec {
  enum class Kind { Frame, Frames, GameTime, RealTime, Until, While, Child };
  Kind kind = Kind::Frame;
  long long frame = 0;       // frame in which the sequence suspended
  long long frames = 0;      // Frames: how many
  double target = 0;         // GameTime / RealTime: the clock value to reach
  std::function<bool()> predicate;
  std::uint64_t child = 0;   // Child: the sequence waited on
};

// Awaitables.
struct NextFrame {};
struct Frames {
  int count;
  explicit Frames(int n) : count(n) {}
};
struct Seconds {
  double seconds;
  explicit Seconds(double s) : seconds(s) {}
};
struct RealSeconds {
  double seconds;
  explicit RealSeconds(double s) : seconds(s) {}
};
struct Until {
  std::function<bool()> predicate;
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct While {
  std::function<bool()> predicate;
  explicit While(std::function<bool()> p) : predicate(std::move(p)) {}
};

namespace detail {
struct SequenceEntry;
// Fills the wait of the coroutine currently suspending.
void Suspend(SequenceEntry* entry, WaitSpec spec);
// Starts `child` under the owner of `parent`; returns 0 when it already finished.
std::uint64_t StartChild(SequenceEntry* parent, Sequence child);
bool IsRunning(std::uint64_t id);
}  // namespace detail

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    WaitSpec spec;
    promise_type* promise;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) { detail::Suspend(promise->entry, std::move(spec)); }
    void await_resume() const noexcept {}
  };
  struct ChildAwaiter {
    Sequence* child;
    promise_type* promise;
    std::uint64_t id = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle);
    void await_resume() const noexcept {}
  };
  struct RunningAwaiter {
    std::uint64_t id;
    promise_type* promise;
    bool await_ready() const { return !detail::IsRunning(id); }
    void await_suspend(Handle) {
      WaitSpec s;
      s.kind = WaitSpec::Kind::Child;
      s.child = id;
      detail::Suspend(promise->entry, std::move(s));
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::SequenceEntry* entry = nullptr;
    // The component a member coroutine belongs to (or a free coroutine's first parameter,
    // when that is a component): the sequence dies with it as well as with its owner.
    const Component* boundTo = nullptr;

    promise_type() = default;
    template <typename Self, typename... Rest>
      requires std::derived_from<std::remove_cvref_t<Self>, Component>
    explicit promise_type(Self& self, Rest&...) : boundTo(&self) {}

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();

    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(Frames f);
    WaitAwaiter await_transform(Seconds s);
    WaitAwaiter await_transform(RealSeconds s);
    WaitAwaiter await_transform(Until u);
    WaitAwaiter await_transform(While w);
    ChildAwaiter await_transform(Sequence&& child) { return ChildAwaiter{&child, this}; }
    ChildAwaiter await_transform(Sequence& child) { return ChildAwaiter{&child, this}; }
    RunningAwaiter await_transform(SequenceHandle h) { return RunningAwaiter{h.id, this}; }
    // Anything with isDone() (a scene load, a web request) can be waited on.
    template <typename Op>
      requires requires(const Op& op) {
        { op->isDone() } -> std::convertible_to<bool>;
      }
    WaitAwaiter await_transform(Op op) {
      return await_transform(Until([op] { return static_cast<bool>(op->isDone()); }));
    }
  };

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();  // never started
  }
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace platform
