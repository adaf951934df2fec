#pragma once
// The id of a physics world entry: slot + generation. An id kept after its entry is gone
// (the body or collider left the world) reads as none, never as someone else's entry.
#include <cstdint>

namespace platform::physics_detail {

struct Handle {
  std::uint32_t slot = 0;  // 0: none
  std::uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
  bool operator==(const Handle&) const = default;
};

}  // namespace platform::physics_detail
